#pragma once

// A text read from a file or typed by the user, as a message shows it: control characters
// escaped.

#include <cstddef>
#include <string>
#include <string_view>

namespace pellum {

// The length of the well-formed UTF-8 sequence of a printable character that starts text,
// or 0: a lead byte with its continuation bytes, not a C1 control (U+0080 to U+009F).
inline std::size_t PrintableUtf8Length(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || text.size() < length || (lead == 0xC2 && byte(1) < 0xA0))
    return 0;
  for (std::size_t i = 1; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF)
      return 0;
  return length;
}

// Names and words read from a file or a command line go into messages that a terminal or a
// box prints. A control character there would act instead of showing: ESC starts a
// sequence that retitles or clears the terminal, a carriage return hides what came before
// it, and the C1 controls act on some terminals as ESC sequences do. Such bytes, DEL and
// every byte that is no part of a well-formed UTF-8 character are shown as \xHH; a
// backslash is shown doubled, so that an escape shown is never one that was read. Other
// characters (a degree sign, a name in any script) show as they are.
//   PrintableText("si-640f")         -> si-640f
//   PrintableText("\x1b]0;x\x07si")  -> \x1b]0;x\x07si
//   PrintableText("28.4\xC2\xB0")    -> 28.4°
//   PrintableText("a\\b")            -> a\\b
inline std::string PrintableText(std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.front());
    std::size_t taken = 1;
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      shown += text.front();
    } else if (const std::size_t length = byte >= 0x80 ? PrintableUtf8Length(text) : 0;
               length > 0) {
      shown.append(text.substr(0, length));
      taken = length;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0F];
    }
    text.remove_prefix(taken);
  }
  return shown;
}

}  // namespace pellum
