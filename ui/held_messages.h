#pragma once

// Messages held back to be said later, in their order: what a job running away from the
// window's thread has to say, said by the window once the job has ended.

#include <string>
#include <vector>

#include "ui/message_sink.h"

namespace pellum {

// Keeps each message it is shown; SayOn shows them on another sink, in order, and forgets
// them.
//   held.ShowMessage("/d/film.txt", "Cannot read the input file!", MessageKind::Error);
//   held.SayOn(window);   // the window shows that box now
class HeldMessages : public MessageSink {
 public:
  void ShowMessage(std::string_view text, std::string_view caption, MessageKind kind) override {
    held_.push_back({std::string(text), std::string(caption), kind});
  }
  void SayOn(MessageSink& sink) {
    std::vector<Held> said;
    said.swap(held_);
    for (const Held& m : said)
      sink.ShowMessage(m.text, m.caption, m.kind);
  }

 private:
  struct Held {
    std::string text, caption;
    MessageKind kind;
  };
  std::vector<Held> held_;
};

}  // namespace pellum
