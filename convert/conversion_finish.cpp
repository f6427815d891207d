/*
 * Every conversion ends here: the outcome either commits the replacing output and reports its
 * path, or discards it and shows one error. The Refuse helpers show a single error and return 0,
 * so a converter can return their result as its own.
 */
#include "convert/conversion_finish.h"
#include "ui/user_texts.h"

namespace pellum {

int FinishConversion(ConversionOutcome outcome, ReplacingOutputFile& output,
                     const std::string& inputPath, const std::string& outputPath,
                     MessageSink& messages) {
  if (outcome == ConversionOutcome::InvalidFormat) {
    output.Discard();
    messages.ShowMessage(inputPath, texts::kInvalidFormat, MessageKind::Error);
    return 0;
  }
  if (outcome == ConversionOutcome::ReadFailed) {
    output.Discard();
    return RefuseUnreadInput(inputPath, messages);
  }
  // Commit runs only after Converted, because || stops at the first true test; NoRows, WriteFailed
  // and a failed commit all discard the output and name outputPath.
  if (outcome != ConversionOutcome::Converted || !output.Commit()) {
    output.Discard();
    messages.ShowMessage(outputPath, texts::kCannotWriteOutput, MessageKind::Error);
    return 0;
  }
  messages.ShowMessage(std::string(texts::kOutputSavedPrefix) + outputPath, texts::kInfoCaption,
                       MessageKind::Information);
  return 1;
}

int RefuseUnreadInput(const std::string& inputPath, MessageSink& messages) {
  messages.ShowMessage(inputPath, texts::kCannotReadInput, MessageKind::Error);
  return 0;
}

int RefuseNoRows(const std::string& inputPath, std::uint64_t lines, MessageSink& messages) {
  std::string text = inputPath + " (" + std::to_string(lines);
  // Singular only for exactly one: 0 gives "(0 lines", 1 gives "(1 line", 2 gives "(2 lines".
  text += lines == 1 ? " line" : " lines";
  text += texts::kNoRowWhy;
  messages.ShowMessage(text, texts::kNoRowConverted, MessageKind::Error);
  return 0;
}

int RefuseOutput(const std::string& outputPath, MessageSink& messages) {
  messages.ShowMessage(outputPath, texts::kCannotOpenOutput, MessageKind::Error);
  return 0;
}

}  // namespace pellum
