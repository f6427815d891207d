#pragma once

#include <fstream>
#include <memory>
#include <string>

namespace pellum {

// What stands at a path that is no data file to read, links followed.
enum class InputProblem {
  None,     // a regular file, or a path the system says nothing more about
  Missing,  // nothing, or a path through something that is not a folder
  Folder,
  NotRegular,  // a FIFO, a device, a socket
};
InputProblem InputProblemOf(const std::string& path);

// A data file opened for reading its bytes as they stand (binary mode), through a buffer
// large enough that reading a long profile costs few system calls.
class InputFile {
 public:
  // False when path cannot be opened for reading or is not a regular file (a folder, a
  // FIFO, a device: InputProblemOf tells which).
  bool Open(const std::string& path);
  std::istream& Stream() { return stream_; }

  // Back to the first byte, with the end-of-data state cleared, for a second pass.
  void Rewind();

 private:
  std::unique_ptr<char[]> buffer_;
  std::ifstream stream_;
};

}  // namespace pellum
