// Where the converted text goes: standard output, or the -o target (the
// text output kind's byte sink).
//
// A regular file (new or existing) is replaced atomically: the text is
// written to an unnamed temporary file in the target's directory
// (O_TMPFILE), flushed to disk, and only then given the target's name, so
// that no crash, kill or power cut leaves a half-written file or a
// temporary behind, and an existing file stays untouched until the run
// succeeds.  The replacement keeps the old file's permission bits and,
// when run as root, its owner and group; a symbolic link is followed (the
// file it points to is replaced, the link stays); hard links to the old
// file keep the old contents (the name gets a new file).  Where the file
// system refuses unnamed temporaries a short-named hidden temporary
// (.vorquen-XXXXXX) beside the target is used instead, removed on failure
// and on fatal signals.
//
// An existing regular file is replaced only where the user may write it
// (as cp and the shell refuse a read-only file, so does -o), and only
// where the replacement can keep its owner and group; where it cannot (a
// colleague's file the user may write through its group), the finished
// text is copied into the file in place instead, at the end of the run,
// which keeps the file itself: its owner, group, mode and hard links.
//
// An existing target that is not a regular file (a device such as
// /dev/null, a FIFO, a socket) is written directly: it is never replaced.
// A target that opens what one of the process's descriptors holds
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N, and any other name of the
// same file, found by its device and inode: //dev/stdout, a link to it,
// /proc/<parent>/fd/1) is that descriptor, written in place; a standard
// descriptor the caller had closed cannot be written ("Bad file
// descriptor"), whatever it was opened on since.
//
// Once the file is finished, every signal is blocked while it takes the
// target's name: the run then ends with the status of what it did.  Only
// SIGKILL (or a power cut) between the two steps of giving a new file an
// existing target's name can leave a complete hidden .vorquen-XXXXXXXX
// beside the target, which nothing reads or reuses; the target itself is
// always the old file or the new one, whole.  On the fallback path a
// SIGKILL while writing leaves the named temporary, half-written.
#ifndef VORQUEN_CLI_OUTPUT_HPP
#define VORQUEN_CLI_OUTPUT_HPP

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "byte_sink.hpp"

namespace vorquen::cli {

class Output final : public ByteSink {
 public:
  // "" or "-": standard output.  Throws BadTarget for any target that
  // cannot be opened.  `unnamed_temporaries` false takes the named
  // fallback even where unnamed files work (for its tests).
  // `closed_standard` has bit fd set for each standard descriptor the
  // caller had closed.
  explicit Output(const std::string& path, bool unnamed_temporaries = true,
                  unsigned closed_standard = 0);
  ~Output() override;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Whether the output goes into the regular file `st` describes: an
  // input that is also the output would be read while it is written.
  bool IsFile(const struct stat& st) const override;

  // Throws std::runtime_error.
  void Write(std::string_view data) override;
  // Gives the finished file its name (durably); throws std::runtime_error.
  void Commit() override;
  // Drops what was written (nothing of it appears under the target name).
  void Abandon() override;

 private:
  // kBorrowed: a descriptor the process already had (standard output, or
  // one named by /dev/fd/N and the like, or nothing left to do), written
  // in place and never closed or replaced.
  enum class Mode { kBorrowed, kDirect, kUnnamed, kNamed };
  void Open(const std::string& path, bool unnamed_temporaries,
            unsigned closed_standard);
  // Writes into descriptor fd in place; throws if it was closed or is
  // not open for writing.
  void Borrow(int fd, unsigned closed_standard);
  void OpenTemporary(bool unnamed);
  void LinkUnnamed();
  // Copies the finished temporary into the target, in place.
  void CopyIntoTarget();

  Mode mode_ = Mode::kBorrowed;
  std::string display_;     // as messages name the target
  std::string dir_, base_;  // the resolved target: directory and name
  std::string temp_;        // a named temporary, while it exists
  int fd_ = -1, dir_fd_ = -1;
  bool target_exists_ = false;
  // The replacement cannot keep the target's owner or group: the text is
  // copied into the target instead.
  bool copy_into_target_ = false;
  // The regular file written (the target, or what a borrowed descriptor
  // holds): its device and inode.
  bool regular_ = false;
  dev_t file_dev_ = 0;
  ino_t file_ino_ = 0;
  mode_t target_mode_ = 0;
  uid_t target_uid_ = 0;
  gid_t target_gid_ = 0;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_OUTPUT_HPP
