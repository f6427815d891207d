/*
 * Reads a scan out of XRDML text by searching the raw text for tags, not by parsing XML.
 * FindElement yields an element's attributes, content and end, and each reader narrows its search
 * into the content it found. ReadXrdmlText picks the scan, takes its counts, then its 2Theta
 * positions, which must be as many as the counts. It then takes the wavelength and anode stated
 * anywhere in the text. The functions taking a path first load the whole file, at most 256 MiB,
 * into a string.
 */
#include "convert/xrdml_profile.h"

#include <cctype>
#include <charconv>
#include <iterator>
#include <optional>
#include <vector>

#include "io/input_file.h"

namespace pellum {
namespace {

// 256 << 20 is 268435456 bytes, the 256 MiB that ReadXrdmlProfile's message names.
constexpr std::streamoff kMaxFileBytes = std::streamoff{256} << 20;

bool ReadWhole(const std::string& path, std::string& text) {
  InputFile input;
  if (!input.Open(path))
    return false;
  std::istream& in = input.Stream();
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // tellg gives -1 when the size cannot be had, so a negative size refuses the file just as an
  // oversized one does.
  if (size < 0 || size > kMaxFileBytes || !in)
    return false;
  text.resize(static_cast<std::size_t>(size));
  in.read(text.data(), size);
  // A read that returns fewer bytes than the size found fails the whole load.
  return in.gcount() == size;
}

// The element that starts at or after from whose tag is name: its attributes (the text
// between the name and '>') and its content, up to its closing tag. Nested elements of the
// same name do not occur in the parts read here.
struct Element {
  std::string_view attributes;
  std::string_view content;
  // A search for a later element of the same name resumes here.
  std::size_t end = 0;  // just past the closing tag
};

std::optional<Element> FindElement(std::string_view text, std::string_view name,
                                   std::size_t from = 0) {
  std::string open(1, '<');
  open.append(name);
  std::string close("</");
  close.append(name);
  close.push_back('>');
  for (std::size_t at = text.find(open, from); at != std::string_view::npos;
       at = text.find(open, at + 1)) {
    const std::size_t after = at + open.size();
    // A "<name" at the text's very end leaves no byte to check and no tag to close.
    if (after >= text.size())
      return std::nullopt;
    const char next = text[after];
    if (next != '>' && next != ' ' && next != '\t' && next != '\n' && next != '\r' && next != '/')
      continue;  // a longer name: <countsX>
    const std::size_t tagEnd = text.find('>', after);
    if (tagEnd == std::string_view::npos)
      return std::nullopt;
    Element element;
    element.attributes = text.substr(after, tagEnd - after);
    // tagEnd is at least after, which lies past '<', so tagEnd - 1 is within the text; a tag
    // ending "/>" has no content and no closing tag.
    if (text[tagEnd - 1] == '/') {  // <counts/>: empty
      element.end = tagEnd + 1;
      return element;
    }
    // The first closing tag after the opening one ends the content.
    const std::size_t closeAt = text.find(close, tagEnd + 1);
    if (closeAt == std::string_view::npos)
      return std::nullopt;
    element.content = text.substr(tagEnd + 1, closeAt - tagEnd - 1);
    element.end = closeAt + close.size();
    return element;
  }
  return std::nullopt;
}

// The numbers of an element's content, separated by white space; false at a field that is
// no number, or beyond kMaxProfilePoints.
bool ReadNumbers(std::string_view content, std::vector<double>& numbers) {
  std::size_t i = 0;
  while (i < content.size()) {
    while (i < content.size() &&
           (content[i] == ' ' || content[i] == '\t' || content[i] == '\n' || content[i] == '\r'))
      ++i;
    if (i == content.size())
      break;
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(content.data() + i, content.data() + content.size(), value);
    const std::size_t next = static_cast<std::size_t>(end - content.data());
    // A number must end at white space or at the content's end, so "5,7" or "5x" makes the whole
    // content refused.
    if (error != std::errc() ||
        (next < content.size() && content[next] != ' ' && content[next] != '\t' &&
         content[next] != '\n' && content[next] != '\r'))
      return false;
    // The bound counts what numbers already held, as numbers is appended to and never cleared
    // here.
    if (numbers.size() == kMaxProfilePoints)
      return false;
    numbers.push_back(value);
    i = next;
  }
  return true;
}

std::optional<double> OneNumber(std::string_view content) {
  std::vector<double> numbers;
  // Exactly one number is taken: empty content or "1.5 2" gives none.
  if (!ReadNumbers(content, numbers) || numbers.size() != 1)
    return std::nullopt;
  return numbers.front();
}

// The 2Theta positions of a scan's data points, as n angles.
bool ReadAngles(std::string_view points, std::size_t n, std::vector<double>& angles,
                std::string& why) {
  std::size_t from = 0;
  while (const std::optional<Element> positions = FindElement(points, "positions", from)) {
    from = positions->end;
    // The attribute is matched as this exact text, so it must be written with double quotes as
    // shown.
    if (positions->attributes.find("axis=\"2Theta\"") == std::string_view::npos)
      continue;
    // A list of positions, where one is given, takes precedence over a start and an end.
    if (const std::optional<Element> list = FindElement(positions->content, "listPositions")) {
      if (!ReadNumbers(list->content, angles) || angles.size() != n) {
        why = "its list of 2Theta positions does not match its counts";
        return false;
      }
      return true;
    }
    const std::optional<Element> start = FindElement(positions->content, "startPosition");
    const std::optional<Element> end = FindElement(positions->content, "endPosition");
    const std::optional<double> low = start ? OneNumber(start->content) : std::nullopt;
    const std::optional<double> high = end ? OneNumber(end->content) : std::nullopt;
    // A 2Theta axis lacking a start or an end ends the search with the "no 2Theta positions"
    // reason.
    if (!low || !high)
      break;
    // The points stand evenly from the first position to the last, both included.
    angles.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      // With n = 3, start 20 and end 20.04, point 1 is 20 + 0.04 * 1 / 2 = 20.02. A single point
      // takes the start, which avoids dividing by n - 1 = 0.
      angles[i] = n == 1
                      ? *low
                      : *low + (*high - *low) * static_cast<double>(i) / static_cast<double>(n - 1);
    }
    return true;
  }
  why = "its scan gives no 2Theta positions";
  return false;
}

void ReadRadiation(std::string_view text, MeasuredProfile& profile) {
  // The first usedWavelength and anodeMaterial in the whole text are taken, whichever scan was
  // chosen.
  if (const std::optional<Element> used = FindElement(text, "usedWavelength")) {
    if (const std::optional<Element> alpha1 = FindElement(used->content, "kAlpha1")) {
      const std::optional<double> wavelength = OneNumber(alpha1->content);
      // A value outside 0.05 to 5 Angstrom is dropped, and profile.wavelength keeps what it had.
      if (wavelength && *wavelength > 0.05 && *wavelength < 5.0)
        profile.wavelength = *wavelength;
    }
  }
  if (const std::optional<Element> anode = FindElement(text, "anodeMaterial")) {
    const std::string_view name = anode->content;
    // The anode's content is kept as written: "Cu" gives "Cu K-alpha1".
    if (!name.empty() && name.size() <= 2 && std::isalpha(static_cast<unsigned char>(name[0])))
      profile.radiation = std::string(name) + " K-alpha1";
  }
}

}  // namespace

bool IsXrdmlWithCounts(const std::string& path) {
  std::string text;
  // The opening tag decides, so that a version 2 file cut short is said to be cut short.
  return ReadWhole(path, text) &&
         (text.find("<counts ") != std::string::npos || text.find("<counts>") != std::string::npos);
}

bool ReadXrdmlText(std::string_view text, int block, MeasuredProfile& profile, std::string& why) {
  std::size_t from = 0;
  int scans = 0;
  std::optional<Element> chosen;
  // Every scan is walked, so the count in the messages is the whole file's; only the block-th scan
  // is kept.
  while (const std::optional<Element> scan = FindElement(text, "scan", from)) {
    if (scans == block)
      chosen = scan;
    ++scans;
    from = scan->end;
  }
  if (!chosen) {
    // scans == block means every scan before the one asked for was complete. A further "<scan"
    // without its close is then that scan cut short: for example block 1, with one whole scan and
    // a second lacking </scan>.
    if (scans == block && text.find("<scan", from) != std::string_view::npos) {
      why = "its scan " + std::to_string(block + 1) + " is cut off before </scan>";
      return false;
    }
    // A negative block never matches and never equals scans, so it gets this count message.
    why = scans == 0
              ? "the file holds no scan"
              : "the file holds " + std::to_string(scans) +
                    (scans == 1 ? " scan, not " : " scans, not ") + std::to_string(block + 1);
    return false;
  }
  const std::optional<Element> points = FindElement(chosen->content, "dataPoints");
  std::optional<Element> counts;
  if (points) {
    counts = FindElement(points->content, "counts");
    if (!counts)
      counts = FindElement(points->content, "intensities");
  }
  // Counts are sought only inside dataPoints, so points is set whenever counts is, which the later
  // points->content relies on.
  if (!counts) {
    why = "its scan gives no counts";
    return false;
  }
  if (!ReadNumbers(counts->content, profile.intensity)) {
    why = "its counts are not all numbers";
    return false;
  }
  // Counts are read first because their number, n, is what the positions must match.
  if (!ReadAngles(points->content, profile.intensity.size(), profile.twoTheta, why))
    return false;
  ReadRadiation(text, profile);
  profile.source =
      "PANalytical XRDML, scan " + std::to_string(block + 1) + " of " + std::to_string(scans);
  return true;
}

void TakeXrdmlRadiation(const std::string& path, MeasuredProfile& profile) {
  std::string text;
  if (ReadWhole(path, text))
    ReadRadiation(text, profile);
}

bool ReadXrdmlProfile(const std::string& path, int block, MeasuredProfile& profile,
                      std::string& why) {
  std::string text;
  if (!ReadWhole(path, text)) {
    // This covers a file that cannot be opened as well as one over the bound.
    why = "cannot be read (or is larger than 256 MiB)";
    return false;
  }
  return ReadXrdmlText(text, block, profile, why);
}

}  // namespace pellum
