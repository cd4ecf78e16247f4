#pragma once
#include <sys/types.h>
// How the file-system service reads its requests: the percent-encoded `path` header, the body of
// bytes, and the write options. Plain functions, so every rule is tested without a window.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "orvanti/services/requestError.h"

namespace orvanti::services {

using FsError = RequestError;

// The target path from the `path` header: percent-decoded, then valid UTF-8.
std::variant<std::string, FsError> path_from_header(const std::string* header);

// The file's bytes: the raw body, or a JSON array of numbers 0..255 when the body is JSON.
std::variant<std::string, FsError> bytes_from_body(const std::string& body, bool body_is_json);

struct WriteOptions {
  bool append = false;
  bool create = true;
  bool create_new = false;
  // Permission bits (0777 at most), less the umask: a new file gets them, and a replaced file
  // takes them in place of its whole mode (set-ID and sticky bits go, as a chmod to them would
  // drop them); a file written into in place takes them only where it is the user's own. The file
  // "plugin:fs|open" opens gets them only when the open creates it.
  std::optional<std::uint32_t> mode;
};

// The `options` header (JSON); with no readable header the defaults apply.
WriteOptions write_options_from_header(const std::string* header);

// Opening for "plugin:fs|open": {"path": "...", "options": {...}}. Only writing is offered.
struct OpenRequest {
  std::string path;
  WriteOptions options;
  bool truncate = false;
};
std::variant<OpenRequest, FsError> open_request_from_body(const std::string& body);

// The save dialog's answer for the path the user chose: its JSON text. A name that is not valid
// UTF-8 could never come back in the `path` header, so it is refused instead of admitted.
std::variant<std::string, FsError> chosen_path_answer(std::string_view path);

// Runs between the look at a path and its open, where what stands there may be swapped for
// something else; only tests give one, to swap it there.
using AfterLook = std::function<void()>;

// Opens `path` for writing as `options` say, emptied when `truncate` is set and the file is not
// opened for appending: the descriptor, or the failure. Only a regular file is opened, and it is
// looked at before it changes: a FIFO would hold the thread until a reader came, and opening a
// device can act on it; what is opened is looked at once more, since the path may have been
// swapped between the two. Blocking. (A file opened by "plugin:fs|open" is written in place: the
// page asked for the descriptor's own semantics.)
std::variant<int, FsError> open_for_writing(const std::string& path, const WriteOptions& options, bool truncate,
                                            const AfterLook& after_look = {});

// Writes every byte to `fd`, retrying interrupted writes: 0, or the errno of the failure. Blocking.
int write_fully(int fd, std::string_view bytes);

// The files being written now, one write a file at a time, so that two writes never mix their
// bytes in one file: a write that finds its file taken is refused. Thread-safe.
class WritesInProgress {
 public:
  // Held while a write runs; the file is free again once the last copy is gone.
  using Claim = std::shared_ptr<void>;
  // The claim on `target` (a path as write_target gives it), or none while another write holds it.
  Claim claim(const std::string& target);

 private:
  std::mutex mutex_;
  std::set<std::string> targets_;
};
// "another write to this file is in progress: <path>"
std::string write_in_progress_text(std::string_view path);

// Whether a link may be followed where the system protects links in shared folders
// (fs.protected_symlinks): in a folder anyone may add to and whose entries only their owners may
// remove (sticky and writable by all, as /tmp is), a link is followed only by its owner or where
// the folder's owner made it, so that no one can plant a link where another user is about to
// write. Elsewhere, and where links are not protected, every link is followed.
bool may_follow_link(mode_t folder_mode, uid_t folder_owner, uid_t link_owner, uid_t follower, bool links_protected);

// Whether this system protects links in shared folders (fs.protected_symlinks is set).
bool links_protected();

// The file a write to `path` replaces: the path itself, or the file a symbolic link there points
// to, through any chain of links, so that a link stays a link; a link to no file yet names the
// file it points to, which the write makes. None where a link on the way may not be followed
// (may_follow_link): the write is then refused as opening the path would be. Blocking.
std::optional<std::string> write_target(const std::string& path, bool protect_links = links_protected());

// Where the replacement of `target` is written until it is whole: a hidden name in the target's
// own folder (a rename within one file system takes the target's place in one step), no longer
// than a name may be (255 bytes), with the target's name cut at a whole character if need be.
std::string temp_path_beside(std::string_view target, std::string_view token);

// What a write into a file of mode `mode` leaves of its mode bits (07777), as the system's rule
// for writes has it: a user who may not keep set-ID bits (CAP_FSETID) loses set-user-ID, and
// set-group-ID where it makes a program run with the file's group (group-execute set) or where
// the user is not in that group; the sticky bit and the permission bits stay.
mode_t mode_kept_by_write(mode_t mode, bool may_keep_set_id, bool in_file_group);

// What a write into a file does to one of its extended attributes, and so what becomes of it when
// a new file takes the file's place.
enum class AttributeFate {
  Carried,    // a write keeps it, and the user can give it to the new file
  Lost,       // a write takes it away (file capabilities go with any write): the new file goes without
  Unsettable, // a write keeps it, but the user cannot give it to a new file
};
// The fate of the attribute `name` as the system has it: user attributes and the access list
// (system.posix_acl_access) are kept and the owner of a file sets them; file capabilities
// (security.capability) go with every write, root's too; other security and trusted attributes
// are kept but set only by a user with CAP_SYS_ADMIN (`may_set_privileged`), and the system's
// other own attributes (an NFSv4 access list, for one) by no tool here.
AttributeFate attribute_fate(std::string_view name, bool may_set_privileged);

// An extended attribute of a file to be replaced, as the user sees it (trusted attributes are
// listed only to a user with CAP_SYS_ADMIN).
struct FileAttribute {
  std::string name;
  bool on_new_file = false;  // the temporary file holds it already, with the same value
};

// What decides how a file is replaced, as it stands once all its bytes have come.
struct ReplacementFacts {
  mode_t mode = 0;          // the file's mode
  uid_t owner = 0;          // the file's owner and group
  gid_t group = 0;
  nlink_t links = 1;        // the file's names
  uid_t new_owner = 0;      // the temporary file's owner and group, as it was made
  gid_t new_group = 0;
  bool beside = true;       // the temporary file is in the file's own folder
  bool in_file_group = false;    // the user is in the file's group
  bool may_chown = false;        // the user may give files away (CAP_CHOWN)
  bool may_keep_set_id = false;  // the user keeps set-ID bits on writes and chmod (CAP_FSETID)
  std::vector<FileAttribute> attributes;  // the file's extended attributes
  bool may_set_privileged = false;  // the user sets security and trusted attributes (CAP_SYS_ADMIN)
};
// Whether the bytes go into the file itself rather than a new file taking its place by a rename:
// where a new file would not be the same file (it has other names, or the temporary file is not
// in its folder), or could not carry what a write into the file keeps: its owner (only a user
// who may give files away makes a file someone else's), its group (the owner of a file gives it
// only a group of its own), and a set-group-ID bit of a group the user is not in (no chmod of
// such a user sets it, so the system's own write decides whether the file keeps it), and an
// extended attribute that a write keeps and the user cannot give a new file (attribute_fate).
bool written_in_place(const ReplacementFacts& facts);

// A file replaced whole or not at all: its bytes go to a temporary file beside it, owner-only
// while it is written, which is synced and takes the file's place, with the permission bits
// asked for, only on commit. Abandoned, or dropped uncommitted, it removes the temporary file and
// leaves the file as it was. Blocking: run off the main thread.
//
// A replaced file keeps what writing it in place would keep: its owner and group, the extended
// attributes and the access list a write keeps (attribute_fate), and the mode bits a write leaves
// (mode_kept_by_write), go to the temporary file; where they cannot (written_in_place: another
// user's file that the user may write, a set-group-ID file of a group the user is not in, an
// attribute only a more privileged user may set; or the system refuses one of them), where the
// file has other hard links, or where its folder takes no new
// file, the bytes wait in the temporary file (in the system's temporary folder in the last case)
// and are copied into the file itself on commit, so its owner, mode, links and identity stay as a
// write leaves them. A file the user may not write is refused as writing it in place is.
class FileReplacement {
 public:
  // Refused while another write holds the file, and as `options` say (a new file that exists, a
  // file to replace that does not), and for a file that is not a regular one or that the user
  // may not write; the file is looked at, opened and looked at once more, as open_for_writing
  // does. Appending starts the replacement as a copy of the file, read through the same open.
  static std::variant<FileReplacement, FsError> begin(const std::string& path, const WriteOptions& options,
                                                      WritesInProgress& writes, const AfterLook& after_look = {});
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&& other) noexcept;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  std::optional<FsError> write(std::string_view bytes);
  // Puts the bytes written in the file's place; on a failure the file stays as it was.
  std::optional<FsError> commit();
  void abandon();
  const std::string& temp_path() const { return temp_; }

 private:
  FileReplacement() = default;
  FsError failure(std::string_view what) const;
  // Copies the temporary file's bytes into the file itself, for commit.
  std::optional<FsError> copy_into_place();

  std::string path_;    // as asked for, in messages
  std::string target_;  // the file replaced
  std::string temp_;
  int fd_ = -1;         // the temporary file, read and written
  int target_fd_ = -1;  // the file replaced, open for writing (and reading, to append) while it exists
  bool beside_ = true;  // the temporary file is in the target's folder, so it can take its place
  unsigned mode_ = 0666;
  bool mode_asked_ = false;
  bool create_new_ = false;
  WritesInProgress::Claim claim_;
};

// A file written from a body that comes in chunks: no more than `limit` bytes, put in place only
// when the body has ended whole with exactly the bytes it declared. Blocking.
class StreamedFileWrite {
 public:
  static std::variant<StreamedFileWrite, FsError> begin(const std::string& path, const WriteOptions& options,
                                                        std::optional<std::uint64_t> declared, std::size_t limit,
                                                        WritesInProgress& writes);
  // One chunk; after an error the write is over and its temporary file gone.
  std::optional<FsError> take(std::string_view chunk);
  // The body has ended, or broke off with `broken_off`: the file is put in place, or the failure.
  std::optional<FsError> end(std::optional<std::string> broken_off);

 private:
  StreamedFileWrite(std::string path, FileReplacement file, std::optional<std::uint64_t> declared, std::size_t limit)
      : path_(std::move(path)), file_(std::move(file)), declared_(declared), limit_(limit) {}
  std::string path_;
  std::optional<FileReplacement> file_;  // none once the write has failed
  std::optional<std::uint64_t> declared_;
  std::size_t limit_;
  std::uint64_t received_ = 0;
};

// Writes `bytes` to `path` with `options` as one replacement, refused unless they are as many as
// `declared` says. Blocking: run off the main thread.
std::optional<FsError> write_whole_file(const std::string& path, std::string_view bytes, const WriteOptions& options,
                                        WritesInProgress& writes, std::optional<std::uint64_t> declared = std::nullopt);

}  // namespace orvanti::services
