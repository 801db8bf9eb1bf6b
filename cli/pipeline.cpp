#include "pipeline.hpp"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "chunk.hpp"
#include "chunk_converter.hpp"
#include "fatal_signals.hpp"
#include "input_files.hpp"
#include "kinds.hpp"
#include "line_converter.hpp"
#include "progress.hpp"

namespace vorquen::cli {

namespace {

// At most 16 chunks in flight: memory stays near 16 * (0.5 + 0.8) MB
// whatever the input size.
constexpr unsigned kMaxInFlight = 16;
// Inputs above this size get a progress bar when standard error is a
// terminal.
constexpr std::int64_t kProgressThreshold = 4 << 20;

struct Slot {
  Chunk chunk;
  ConvertedChunk result;
  bool done = false;
};

// Worker threads converting the slots whose sequence numbers are queued.
class Workers {
 public:
  Workers(unsigned count, const LineConverter& converter, std::size_t max_line,
          std::vector<Slot>& slots)
      : converter_(converter), max_line_(max_line), slots_(slots) {
    for (unsigned i = 0; i < count; ++i)
      threads_.emplace_back([this] { Work(); });
  }
  ~Workers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      queue_.clear();
    }
    work_ready_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  void Submit(std::size_t slot) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slots_[slot].done = false;
      queue_.push_back(slot);
    }
    work_ready_.notify_one();
  }
  // Waits until `slot` is converted, converting queued chunks meanwhile:
  // the calling thread is one of the workers.
  void Wait(std::size_t slot) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!slots_[slot].done) {
      if (queue_.empty()) {
        slot_done_.wait(lock);
      } else {
        ConvertNext(lock);
      }
    }
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      work_ready_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      ConvertNext(lock);
    }
  }

  // Takes the oldest queued chunk and converts it, without the lock.
  void ConvertNext(std::unique_lock<std::mutex>& lock) {
    const std::size_t slot = queue_.front();
    queue_.pop_front();
    lock.unlock();
    ConvertChunk(converter_, max_line_, slots_[slot].chunk,
                 slots_[slot].result);
    lock.lock();
    slots_[slot].done = true;
    slot_done_.notify_all();
  }

  const LineConverter& converter_;
  const std::size_t max_line_;
  std::vector<Slot>& slots_;
  std::mutex mutex_;
  std::condition_variable work_ready_, slot_done_;
  std::deque<std::size_t> queue_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// Writes converted chunks in order.  The one owner of the bad-line policy:
// every bad line is reported as FILE:LINE with what is wrong; without
// --keep-going the run stops there, after everything before the line has
// been written; with it the line passes through and the run goes on,
// except at a header whose names refuse the columns: no line of that file
// could be read right.
class Writer {
 public:
  Writer(const Options& options, const std::vector<InputFile>& inputs,
         ByteSink& output, Progress& progress, std::FILE* messages)
      : options_(options),
        inputs_(inputs),
        output_(output),
        progress_(progress),
        messages_(messages) {}

  // False when the run must stop at a bad line.
  bool Write(const Chunk& chunk, const ConvertedChunk& result) {
    if (chunk.file != file_) {
      file_ = chunk.file;
      lines_before_ = 0;
    }
    for (const BadLine& bad : result.bad) {
      had_bad_lines_ = true;
      progress_.Finish();
      std::fprintf(messages_, "vorquen: %s:%zu: %s: %s\n",
                   inputs_[file_].display.c_str(), lines_before_ + bad.line + 1,
                   bad.what.c_str(), bad.excerpt.c_str());
      if (!options_.keep_going || bad.stops) {
        output_.Write(result.out.view().substr(0, bad.out_offset));
        return false;
      }
    }
    output_.Write(result.out.view());
    lines_before_ += result.lines;
    points_ += static_cast<std::int64_t>(result.points);
    return true;
  }

  bool had_bad_lines() const { return had_bad_lines_; }
  std::int64_t points() const { return points_; }

 private:
  const Options& options_;
  const std::vector<InputFile>& inputs_;
  ByteSink& output_;
  Progress& progress_;
  std::FILE* messages_;
  std::size_t file_ = 0, lines_before_ = 0;
  std::int64_t points_ = 0;
  bool had_bad_lines_ = false;
};

bool ShowProgress(const Options& options, std::int64_t total) {
  if (options.progress) return *options.progress;
  return total > kProgressThreshold && ::isatty(STDERR_FILENO);
}

// Reads, converts and writes everything; false when stopped by a bad line.
bool Convert(const Options& options, const RunSettings& settings,
             const std::vector<InputFile>& inputs, const InputKind& input,
             const OutputKind& output, Writer& writer, Progress& progress) {
  const std::unique_ptr<RecordReader> record_reader =
      input.make_reader(options);
  const std::unique_ptr<RecordWriter> record_writer =
      output.make_writer(options);
  const LineConverter converter(options, *record_reader, *record_writer);
  const std::unique_ptr<ChunkSource> source =
      input.open(inputs, {settings.chunk_size, settings.max_line}, options);
  ChunkSource& reader = *source;
  // The main thread reads, writes and converts too: threads - 1 more.
  const unsigned workers = options.threads - 1;
  const std::size_t window =
      workers ? std::min(2 * options.threads + 2, kMaxInFlight) : 1;
  std::vector<Slot> slots(window);
  std::unique_ptr<Workers> pool;
  if (workers)
    pool =
        std::make_unique<Workers>(workers, converter, settings.max_line, slots);

  // A read error ends the reading, not the run at once: the chunks read
  // before it are written (their bad lines reported) as with one thread,
  // and then the error is raised.  Reading ahead never changes what is
  // written or reported.
  std::exception_ptr read_error;
  std::size_t next_read = 0, next_write = 0;
  bool eof = false;
  while (true) {
    // Read ahead while the input flows; when it pauses, first write what
    // has been read, so that a paused writer gets its answers.
    while (!eof && next_read - next_write < window &&
           !(next_read > next_write && reader.WouldWait())) {
      Slot& slot = slots[next_read % window];
      bool more = false;
      try {
        more = reader.Next(slot.chunk);
      } catch (const std::exception&) {
        read_error = std::current_exception();
      }
      if (!more) {
        eof = true;
        break;
      }
      if (pool) {
        pool->Submit(next_read % window);
      } else {
        ConvertChunk(converter, settings.max_line, slot.chunk, slot.result);
      }
      ++next_read;
    }
    if (next_write == next_read) {
      if (read_error) std::rethrow_exception(read_error);
      return true;
    }
    Slot& slot = slots[next_write % window];
    if (pool) pool->Wait(next_write % window);
    if (!writer.Write(slot.chunk, slot.result)) return false;
    ++next_write;
    progress.Update(reader.bytes_read(), writer.points());
  }
}

}  // namespace

int Run(const Options& options, const RunSettings& settings) {
  fatal_signals::Install();
  try {
    // The inputs first (checked, not opened), then the target: a missing
    // input is reported at once, even before a FIFO target that waits for
    // its reader; a target that cannot be written at all, or is an input,
    // is a usage error, reported before any input is read.
    const InputKind& input = ChooseInput(options);
    if (input.run) return input.run(options, settings.messages);
    const OutputKind& output_kind = ChooseOutput(options);
    const std::vector<InputFile> inputs = CheckInputs(options.inputs);
    const std::unique_ptr<ByteSink> sink =
        output_kind.open(options, settings.closed_standard);
    ByteSink& output = *sink;
    // A file read while it is written would be read on into its own
    // output, without end, or replaced by its own conversion.
    for (const InputFile& in : inputs) {
      if (output.IsFile(in.status))
        throw BadTarget(in.display + ": input file is output file");
    }
    std::int64_t total = 0;
    for (const InputFile& in : inputs)
      total = in.size < 0 || total < 0 ? -1 : total + in.size;
    Progress progress(ShowProgress(options, total), total);
    Writer writer(options, inputs, output, progress, settings.messages);
    const bool completed = Convert(options, settings, inputs, input,
                                   output_kind, writer, progress);
    progress.Finish();
    if (!completed) {
      output.Abandon();
      return 1;
    }
    output.Commit();
    return writer.had_bad_lines() ? 1 : 0;
  } catch (const BadTarget& e) {
    std::fprintf(settings.messages, "vorquen: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(settings.messages, "vorquen: %s\n", e.what());
    return 1;
  }
}

}  // namespace vorquen::cli
