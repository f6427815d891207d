#pragma once

// A text read from a file or typed by the user, as a message shows it: control bytes escaped.

#include <string>
#include <string_view>

namespace pellum {

// Names and words read from a file or a command line go into messages that a terminal or a
// box prints. A control byte there would act instead of showing: ESC starts a sequence
// that retitles or clears the terminal, a carriage return hides what came before it. Such
// bytes, DEL and every byte from 0x80 up (the C1 controls among them) are shown as \xHH;
// a backslash is shown doubled, so that an escape shown is never one that was read.
//   PrintableText("si-640f")           -> si-640f
//   PrintableText("\x1b]0;x\x07si")    -> \x1b]0;x\x07si
//   PrintableText("a\\b")              -> a\\b
inline std::string PrintableText(std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0F];
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace pellum
