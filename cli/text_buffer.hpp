// A growable byte buffer that, unlike std::string, does not fill what it
// grows into: the converters reserve room for a line, write into it and
// keep what they wrote.
#ifndef VORQUEN_CLI_TEXT_BUFFER_HPP
#define VORQUEN_CLI_TEXT_BUFFER_HPP

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace vorquen::cli {

class TextBuffer {
 public:
  // Room for at least `extra` more bytes; write them at the returned
  // pointer and then Advance() by the number written.
  char* Reserve(std::size_t extra) {
    if (size_ + extra > capacity_) {
      std::size_t capacity = capacity_ ? 2 * capacity_ : 4096;
      while (capacity < size_ + extra) capacity *= 2;
      std::unique_ptr<char[]> bigger(new char[capacity]);
      if (size_) std::memcpy(bigger.get(), data_.get(), size_);
      data_ = std::move(bigger);
      capacity_ = capacity;
    }
    return data_.get() + size_;
  }
  void Advance(std::size_t n) { size_ += n; }
  void Append(std::string_view text) {
    std::memcpy(Reserve(text.size()), text.data(), text.size());
    size_ += text.size();
  }
  void Clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0, capacity_ = 0;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_TEXT_BUFFER_HPP
