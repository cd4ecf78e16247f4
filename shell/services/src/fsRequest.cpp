#include "orvanti/services/fsRequest.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <glib.h>
#include <linux/capability.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "context/bridgeRequest.hpp"
#include "context/serving.hpp"

namespace orvanti::services {

// Header values are percent-decoded like request paths: malformed escapes stay as they are, so a
// literal "%" in a name survives.
using context::percent_decode;

namespace {

WriteOptions write_options_from_json(const nlohmann::json& json) {
  WriteOptions options;
  if (!json.is_object()) return options;
  auto flag = [&](const char* key, bool& into) {
    if (auto it = json.find(key); it != json.end() && it->is_boolean()) into = it->get<bool>();
  };
  flag("append", options.append);
  flag("create", options.create);
  flag("createNew", options.create_new);
  // Only the permission bits: a page has no business making a file setuid, setgid or sticky.
  if (auto it = json.find("mode"); it != json.end() && it->is_number_unsigned() && it->get<std::uint64_t>() <= 07777)
    options.mode = it->get<std::uint32_t>() & 0777;
  return options;
}

}  // namespace

std::variant<std::string, FsError> path_from_header(const std::string* header) {
  if (!header) return FsError{"missing file path"};
  std::string path = percent_decode(*header);
  if (!g_utf8_validate_len(path.data(), path.size(), nullptr)) return FsError{"path is not a valid UTF-8"};
  return path;
}

// A JSON array of integers 0..255, read directly: a general JSON parse would hold some sixteen
// bytes for every byte of the file.
std::variant<std::string, FsError> bytes_from_body(const std::string& body, bool body_is_json) {
  if (!body_is_json) return body;
  const FsError unexpected{"unexpected invoke body"};
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  std::size_t i = 0;
  auto skip = [&] {
    while (i < body.size() && is_space(body[i])) ++i;
  };
  skip();
  if (i == body.size() || body[i] != '[') return unexpected;
  ++i;
  skip();
  std::string bytes;
  if (i < body.size() && body[i] == ']') {
    ++i;
  } else {
    for (;;) {
      skip();
      // A number as JSON writes it: no sign, no leading zero, no fraction or exponent here.
      if (i == body.size() || body[i] < '0' || body[i] > '9') return unexpected;
      unsigned value = 0;
      const std::size_t start = i;
      while (i < body.size() && body[i] >= '0' && body[i] <= '9' && i - start < 4) value = value * 10 + unsigned(body[i++] - '0');
      if (value > 255 || (body[start] == '0' && i - start > 1)) return unexpected;
      if (i < body.size() && (body[i] == '.' || body[i] == 'e' || body[i] == 'E' || (body[i] >= '0' && body[i] <= '9')))
        return unexpected;
      bytes.push_back(static_cast<char>(value));
      skip();
      if (i < body.size() && body[i] == ',') {
        ++i;
        continue;
      }
      if (i < body.size() && body[i] == ']') {
        ++i;
        break;
      }
      return unexpected;
    }
  }
  skip();
  if (i != body.size()) return unexpected;
  return bytes;
}

WriteOptions write_options_from_header(const std::string* header) {
  if (!header) return {};
  auto json = nlohmann::json::parse(percent_decode(*header), nullptr, false);
  return write_options_from_json(json);
}

std::variant<OpenRequest, FsError> open_request_from_body(const std::string& body) {
  auto json = nlohmann::json::parse(body, nullptr, false);
  if (!json.is_object() || !json.contains("path") || !json["path"].is_string())
    return FsError{"invalid args `path` for command `open`"};
  OpenRequest request;
  request.path = json["path"].get<std::string>();
  const nlohmann::json options = json.contains("options") ? json["options"] : nlohmann::json::object();
  if (options.is_object()) {
    auto is_true = [&](const char* key) {
      auto it = options.find(key);
      return it != options.end() && it->is_boolean() && it->get<bool>();
    };
    // Reading files is beyond what the client needs, so it is not offered.
    if (is_true("read")) return FsError{"opening a file for reading is not allowed"};
    if (!is_true("write") && !is_true("append")) return FsError{"a file must be opened for writing or appending"};
    request.options = write_options_from_json(options);
    request.options.create = is_true("create") || is_true("createNew");
    request.truncate = is_true("truncate");
  } else {
    return FsError{"invalid args `options` for command `open`"};
  }
  return request;
}

std::variant<std::string, FsError> chosen_path_answer(std::string_view path) {
  if (!g_utf8_validate_len(path.data(), path.size(), nullptr)) return FsError{"the chosen path is not a valid UTF-8"};
  return nlohmann::json(std::string(path)).dump();
}

namespace {

FsError open_failure(std::string_view path, std::string_view what) {
  return FsError{"failed to open file at path: " + std::string(path) + " with error: " + std::string(what)};
}

constexpr std::string_view kNotARegularFile = "not a regular file";

// Opens `file`, just looked at and found a regular file or none, with `flags`: without waiting for
// a FIFO's reader and without making a terminal the process's own, since it may have been swapped
// since the look; what was opened is then looked at once more. The descriptor stays non-blocking.
// A failure names `shown`, the path as it was asked for.
std::variant<int, FsError> open_looked_at(const std::string& file, std::string_view shown, int flags, mode_t mode,
                                          const AfterLook& after_look) {
  if (after_look) after_look();
  const int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return open_failure(shown, std::strerror(errno));
  auto fail = [&](std::string_view what) {
    ::close(fd);
    return open_failure(shown, what);
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail(kNotARegularFile);
  return fd;
}

}  // namespace

std::variant<int, FsError> open_for_writing(const std::string& path, const WriteOptions& options, bool truncate,
                                            const AfterLook& after_look) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return open_failure(path, S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : kNotARegularFile);
  // Not truncating until the file is known to be a regular one.
  int flags = O_WRONLY;
  if (options.create_new) flags |= O_CREAT | O_EXCL;
  else if (options.create) flags |= O_CREAT;
  if (options.append) flags |= O_APPEND;
  auto opened = open_looked_at(path, path, flags, options.mode.value_or(0666), after_look);
  if (auto* error = std::get_if<FsError>(&opened)) return *error;
  const int fd = std::get<int>(opened);
  auto fail = [&](std::string_view what) {
    ::close(fd);
    return open_failure(path, what);
  };
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return fail(std::strerror(errno));
  if (truncate && !options.append && ::ftruncate(fd, 0) != 0) return fail(std::strerror(errno));
  return fd;
}

int write_fully(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

WritesInProgress::Claim WritesInProgress::claim(const std::string& target) {
  std::lock_guard lock(mutex_);
  if (!targets_.insert(target).second) return nullptr;
  return Claim(static_cast<void*>(this), [this, target](void*) {
    std::lock_guard release(mutex_);
    targets_.erase(target);
  });
}

std::string write_in_progress_text(std::string_view path) {
  return "another write to this file is in progress: " + std::string(path);
}

namespace {

std::string folder_of(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}

std::string name_of(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

std::optional<std::string> real_path(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return std::nullopt;
  std::string resolved(real);
  std::free(real);
  return resolved;
}

}  // namespace

bool may_follow_link(mode_t folder_mode, uid_t folder_owner, uid_t link_owner, uid_t follower, bool links_protected) {
  if (!links_protected || link_owner == follower) return true;
  const bool shared = (folder_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  return !shared || link_owner == folder_owner;
}

bool links_protected() {
  static const bool setting = [] {
    std::ifstream in("/proc/sys/fs/protected_symlinks");
    int value = 0;
    return static_cast<bool>(in >> value) && value != 0;
  }();
  return setting;
}

std::optional<std::string> write_target(const std::string& path, bool protect_links) {
  // As the system follows links when it opens a file, so many hops at most (then the open fails).
  constexpr int kMostLinks = 40;
  std::string current = path;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    struct stat folder {};
    if (protect_links && ::stat(folder_of(current).c_str(), &folder) == 0 &&
        !may_follow_link(folder.st_mode, folder.st_uid, st.st_uid, ::geteuid(), true))
      return std::nullopt;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), link, sizeof link);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof link) break;
    const std::string points_to(link, static_cast<std::size_t>(length));
    current = points_to.front() == '/' ? points_to : folder_of(current) + "/" + points_to;
  }
  if (current == path) return path;
  // One name for one file, whichever link led to it: the claim of a write is taken on this name.
  if (auto real = real_path(current)) return *real;
  if (auto folder = real_path(folder_of(current))) return (*folder == "/" ? "" : *folder) + "/" + name_of(current);
  return current;
}

std::string temp_path_beside(std::string_view target, std::string_view token) {
  constexpr std::size_t kNameMax = 255;
  const std::size_t slash = target.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? std::string_view() : target.substr(0, slash + 1);
  std::string_view name = slash == std::string_view::npos ? target : target.substr(slash + 1);
  const std::string suffix = "." + std::string(token) + ".part";
  const std::size_t room = kNameMax - 1 - std::min(suffix.size(), kNameMax - 1);
  if (name.size() > room) {
    std::size_t cut = room;
    // Back to the start of a character: a name cut inside one would not be valid UTF-8.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut);
  }
  return std::string(folder) + "." + std::string(name) + suffix;
}

namespace {
// The POSIX access list, kept as an extended attribute of this name and carried with libacl.
constexpr std::string_view kAccessList = "system.posix_acl_access";
}  // namespace

mode_t mode_kept_by_write(mode_t mode, bool may_keep_set_id, bool in_file_group) {
  mode &= 07777;
  if (may_keep_set_id) return mode;
  mode &= ~S_ISUID;
  if ((mode & S_IXGRP) || !in_file_group) mode &= ~S_ISGID;
  return mode;
}

AttributeFate attribute_fate(std::string_view name, bool may_set_privileged) {
  if (name.starts_with("user.") || name == kAccessList) return AttributeFate::Carried;
  if (name == "security.capability") return AttributeFate::Lost;
  if (name.starts_with("security.") || name.starts_with("trusted."))
    return may_set_privileged ? AttributeFate::Carried : AttributeFate::Unsettable;
  return AttributeFate::Unsettable;
}

bool written_in_place(const ReplacementFacts& f) {
  if (!f.beside || f.links > 1) return true;
  if (f.new_owner != f.owner && !f.may_chown) return true;
  if (f.new_group != f.group && !f.may_chown && !f.in_file_group) return true;
  for (const auto& attribute : f.attributes)
    if (!attribute.on_new_file && attribute_fate(attribute.name, f.may_set_privileged) == AttributeFate::Unsettable)
      return true;
  return (f.mode & S_ISGID) && !f.in_file_group && !f.may_keep_set_id;
}

namespace {

// What the user writing may do beyond an ordinary user: give files away, keep set-ID bits. Asked
// each time, never kept: a process may give up its privileges (a child of a test does).
struct Privileges {
  bool chown = false;
  bool keep_set_id = false;
  bool set_privileged_attributes = false;
};
Privileges own_privileges() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (::syscall(SYS_capget, &header, data) != 0) return {};
  auto has = [&](int capability) { return ((data[capability / 32].effective >> (capability % 32)) & 1) != 0; };
  return {has(CAP_CHOWN), has(CAP_FSETID), has(CAP_SYS_ADMIN)};
}

// The names of the extended attributes of `fd` that the user sees: none on a file system without
// them, nothing when they cannot be read.
std::optional<std::vector<std::string>> attribute_names(int fd) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0 && (errno == ENOTSUP || errno == ENOSYS)) return std::vector<std::string>{};
    if (size < 0) return std::nullopt;
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t got = size == 0 ? 0 : ::flistxattr(fd, list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // the list grew meanwhile
    if (got < 0) return std::nullopt;
    std::vector<std::string> names;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const std::size_t end = list.find('\0', at);
      if (end == std::string::npos || end == at) break;
      names.push_back(list.substr(at, end - at));
      at = end + 1;
    }
    return names;
  }
  return std::nullopt;
}

// The value of the attribute `name` of `fd`, or none.
std::optional<std::string> attribute_value(int fd, const std::string& name) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = size == 0 ? 0 : ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(got));
    return value;
  }
  return std::nullopt;
}

// The attributes of `file` as facts of its replacement by `new_file`; nothing when they cannot be read.
std::optional<std::vector<FileAttribute>> attributes_facing(int file, int new_file) {
  auto names = attribute_names(file);
  if (!names) return std::nullopt;
  std::vector<FileAttribute> attributes;
  for (auto& name : *names) {
    const auto value = attribute_value(file, name);
    const bool on_new_file = value && attribute_value(new_file, name) == value;
    attributes.push_back({std::move(name), on_new_file});
  }
  return attributes;
}

// Which attributes libattr copies to the new file: those a write keeps and the user may set, but
// the access list, which libacl carries (asked for each name, as the check takes no other word).
int carried_by_copy(const char* name, error_context*) {
  return name != kAccessList && attribute_fate(name, own_privileges().set_privileged_attributes) == AttributeFate::Carried;
}

// Gives `to` the extended attributes of `from` that a write keeps, and exactly its access list
// (one the new file took from its folder's default list goes where the file had none): false where
// the system refuses any of it.
bool carry_attributes(const std::string& from_path, int from, const std::string& to_path, int to) {
  if (::attr_copy_fd(from_path.c_str(), from, to_path.c_str(), to, carried_by_copy, nullptr) != 0) return false;
  acl_t list = ::acl_get_fd(from);
  if (!list) return errno == ENOTSUP || errno == ENOSYS;  // a file system without access lists: the mode is all
  bool carried = ::acl_set_fd(to, list) == 0;
  // Where the new file cannot hold a list, one that says no more than the mode is carried by the mode.
  if (!carried && (errno == ENOTSUP || errno == ENOSYS)) carried = ::acl_equiv_mode(list, nullptr) == 0;
  ::acl_free(list);
  return carried;
}

// Whether the user is in `group`, as the system asks when it decides on set-group-ID bits.
bool in_group(gid_t group) {
  if (::getegid() == group) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// The process's umask, read without changing it (umask() both sets and reads, which would race
// with files other threads create meanwhile).
mode_t process_umask() {
  static const mode_t mask = [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    return static_cast<mode_t>(022);
  }();
  return mask;
}

std::string random_token() {
  char token[17];
  std::snprintf(token, sizeof token, "%08x%08x", g_random_int(), g_random_int());
  return token;
}

// Copies what `from` holds to `to`: 0, or the errno of the failure.
int copy_contents(int from, int to) {
  for (;;) {
    ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, std::size_t{1} << 30, 0);
    if (n == 0) return 0;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return errno;
    break;  // not between these two files: copied by hand
  }
  std::string chunk(context::kBodyChunkSize, '\0');
  for (;;) {
    ssize_t n = ::read(from, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (int failure = write_fully(to, std::string_view(chunk.data(), static_cast<std::size_t>(n)))) return failure;
  }
}

// Makes a rename in `file`'s folder last across a power cut; a failure changes nothing already done.
void sync_folder_of(const std::string& file) {
  int fd = ::open(folder_of(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::variant<FileReplacement, FsError> FileReplacement::begin(const std::string& path, const WriteOptions& options,
                                                              WritesInProgress& writes, const AfterLook& after_look) {
  auto refused = [&](int error) { return open_failure(path, std::strerror(error)); };
  FileReplacement file;
  file.path_ = path;
  auto target = write_target(path);
  if (!target) return refused(EACCES);
  file.target_ = std::move(*target);
  file.claim_ = writes.claim(file.target_);
  if (!file.claim_) return FsError{write_in_progress_text(path)};

  struct stat st {};
  const bool exists = ::stat(file.target_.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return refused(errno);
  if (exists && S_ISDIR(st.st_mode)) return refused(EISDIR);
  if (exists && !S_ISREG(st.st_mode)) return open_failure(path, kNotARegularFile);
  // A new file is refused where any name stands, a link to no file among them, as an exclusive
  // open refuses it.
  struct stat own {};
  if (options.create_new && (exists || ::lstat(path.c_str(), &own) == 0)) return refused(EEXIST);
  if (!exists && !options.create && !options.create_new) return refused(ENOENT);
  if (exists) {
    // Asked as writing in place asks: a file the user may not write is refused, not replaced. An
    // append reads the old bytes through this open too, so they are the bytes of the file looked at.
    auto opened = open_looked_at(file.target_, path, options.append ? O_RDWR : O_WRONLY, 0, after_look);
    if (auto* error = std::get_if<FsError>(&opened)) return *error;
    file.target_fd_ = std::get<int>(opened);
  }

  // The bits asked for, as a new file would get them; else, for a new file, the usual ones (a
  // replaced file's are worked out on commit, from the file as it is then).
  file.mode_asked_ = options.mode.has_value();
  if (options.mode) file.mode_ = *options.mode & 0777 & ~process_umask();
  else file.mode_ = 0666 & ~process_umask();
  file.create_new_ = options.create_new;

  auto make_temp = [&](const std::string& beside) {
    int error = EEXIST;
    for (int attempt = 0; attempt < 16 && file.fd_ < 0; ++attempt) {
      file.temp_ = temp_path_beside(beside, random_token());
      file.fd_ = ::open(file.temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (file.fd_ < 0) error = errno;
      if (file.fd_ < 0 && error != EEXIST) break;
    }
    if (file.fd_ < 0) file.temp_.clear();
    return file.fd_ < 0 ? error : 0;
  };
  if (int error = make_temp(file.target_)) {
    // A folder that takes no new file still lets its files be written: the bytes wait elsewhere.
    if (!exists || (error != EACCES && error != EPERM)) return refused(error);
    file.beside_ = false;
    if (make_temp(std::string(g_get_tmp_dir()) + "/" + name_of(file.target_))) return refused(error);
  }
  if (options.append && exists) {
    if (int failure = copy_contents(file.target_fd_, file.fd_)) {
      file.abandon();
      return refused(failure);
    }
  }
  return file;
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept { *this = std::move(other); }

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  if (this == &other) return *this;
  abandon();
  path_ = std::move(other.path_);
  target_ = std::move(other.target_);
  temp_ = std::exchange(other.temp_, std::string());
  fd_ = std::exchange(other.fd_, -1);
  target_fd_ = std::exchange(other.target_fd_, -1);
  beside_ = other.beside_;
  mode_ = other.mode_;
  mode_asked_ = other.mode_asked_;
  create_new_ = other.create_new_;
  claim_ = std::move(other.claim_);
  return *this;
}

FileReplacement::~FileReplacement() { abandon(); }

FsError FileReplacement::failure(std::string_view what) const {
  return FsError{"failed to write file at path: " + path_ + " with error: " + std::string(what)};
}

std::optional<FsError> FileReplacement::write(std::string_view bytes) {
  if (fd_ < 0) return failure("the file is no longer open");
  if (int error = write_fully(fd_, bytes)) {
    abandon();
    return failure(std::strerror(error));
  }
  return std::nullopt;
}

std::optional<FsError> FileReplacement::commit() {
  if (fd_ < 0) return failure("the file is no longer open");
  auto fail = [&](int error) {
    abandon();
    return failure(std::strerror(error));
  };
  if (target_fd_ >= 0) {
    struct stat file {}, mine {};
    if (::fstat(target_fd_, &file) != 0 || ::fstat(fd_, &mine) != 0) return fail(errno);
    const Privileges privileges = own_privileges();
    auto attributes = attributes_facing(target_fd_, fd_);
    const ReplacementFacts facts{.mode = file.st_mode,
                                 .owner = file.st_uid,
                                 .group = file.st_gid,
                                 .links = file.st_nlink,
                                 .new_owner = mine.st_uid,
                                 .new_group = mine.st_gid,
                                 .beside = beside_,
                                 .in_file_group = in_group(file.st_gid),
                                 .may_chown = privileges.chown,
                                 .may_keep_set_id = privileges.keep_set_id,
                                 .attributes = attributes.value_or(std::vector<FileAttribute>{}),
                                 .may_set_privileged = privileges.set_privileged_attributes};
    // Attributes that cannot be read cannot be carried either.
    bool in_place = !attributes || written_in_place(facts);
    // The owner and group go to the new file, then the attributes and the access list; where the
    // system refuses after all, the file stays and takes the bytes. (Given before the mode: a
    // change of owner drops set-ID bits, and the mode set last keeps the access list as it is.)
    if (!in_place && (mine.st_uid != file.st_uid || mine.st_gid != file.st_gid))
      in_place = ::fchown(fd_, file.st_uid, file.st_gid) != 0;
    if (!in_place) in_place = !carry_attributes(target_, target_fd_, temp_, fd_);
    if (in_place) return copy_into_place();
    if (!mode_asked_) mode_ = mode_kept_by_write(file.st_mode, facts.may_keep_set_id, facts.in_file_group);
    ::close(std::exchange(target_fd_, -1));
  }
  if (::fchmod(fd_, mode_) != 0) return fail(errno);
  if (::fsync(fd_) != 0) return fail(errno);
  if (::close(std::exchange(fd_, -1)) != 0) return fail(errno);
  int renamed = create_new_ ? ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE)
                            : ::rename(temp_.c_str(), target_.c_str());
  if (renamed != 0 && create_new_ && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the no-replace rename: a link fails just the same when the name is taken.
    renamed = ::link(temp_.c_str(), target_.c_str());
    if (renamed == 0) ::unlink(temp_.c_str());
  }
  if (renamed != 0) return fail(errno);
  temp_.clear();
  sync_folder_of(target_);
  claim_.reset();
  return std::nullopt;
}

std::optional<FsError> FileReplacement::copy_into_place() {
  auto fail = [&](int error) {
    abandon();
    return failure(std::strerror(error));
  };
  struct stat written {};
  if (::fstat(fd_, &written) != 0) return fail(errno);
  // Room first, so that a full disk shows before a byte of the file has changed.
  if (written.st_size > 0 && ::fallocate(target_fd_, FALLOC_FL_KEEP_SIZE, 0, written.st_size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    return fail(errno);
  if (::lseek(fd_, 0, SEEK_SET) != 0 || ::lseek(target_fd_, 0, SEEK_SET) != 0) return fail(errno);
  if (int error = copy_contents(fd_, target_fd_)) return fail(error);
  if (::ftruncate(target_fd_, written.st_size) != 0) return fail(errno);
  // Bits asked for are set where the file is the user's own; writing in place would set none.
  struct stat file {};
  if (mode_asked_ && ::fstat(target_fd_, &file) == 0 && file.st_uid == ::geteuid()) (void)!::fchmod(target_fd_, mode_);
  if (::fsync(target_fd_) != 0) return fail(errno);
  if (::close(std::exchange(target_fd_, -1)) != 0) return fail(errno);
  abandon();
  return std::nullopt;
}

void FileReplacement::abandon() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (target_fd_ >= 0) ::close(std::exchange(target_fd_, -1));
  if (!temp_.empty()) ::unlink(std::exchange(temp_, std::string()).c_str());
  claim_.reset();
}

std::variant<StreamedFileWrite, FsError> StreamedFileWrite::begin(const std::string& path, const WriteOptions& options,
                                                                  std::optional<std::uint64_t> declared,
                                                                  std::size_t limit, WritesInProgress& writes) {
  auto file = FileReplacement::begin(path, options, writes);
  if (auto* error = std::get_if<FsError>(&file)) return *error;
  return StreamedFileWrite(path, std::get<FileReplacement>(std::move(file)), declared, limit);
}

std::optional<FsError> StreamedFileWrite::take(std::string_view chunk) {
  if (!file_) return FsError{"failed to write file at path: " + path_ + " with error: the write has ended"};
  if (received_ + chunk.size() > limit_) {
    file_.reset();
    return FsError{context::body_limit_refusal(limit_)};
  }
  received_ += chunk.size();
  if (auto error = file_->write(chunk)) {
    file_.reset();
    return error;
  }
  return std::nullopt;
}

std::optional<FsError> StreamedFileWrite::end(std::optional<std::string> broken_off) {
  std::optional<FileReplacement> file = std::exchange(file_, std::nullopt);
  if (broken_off) return FsError{*broken_off};
  if (!file) return FsError{"failed to write file at path: " + path_ + " with error: the write has ended"};
  if (auto mismatch = context::check_received_length(declared_, received_)) return FsError{*mismatch};
  return file->commit();
}

std::optional<FsError> write_whole_file(const std::string& path, std::string_view bytes, const WriteOptions& options,
                                        WritesInProgress& writes, std::optional<std::uint64_t> declared) {
  if (auto mismatch = context::check_received_length(declared, bytes.size())) return FsError{*mismatch};
  auto begun = FileReplacement::begin(path, options, writes);
  if (auto* error = std::get_if<FsError>(&begun)) return *error;
  auto& file = std::get<FileReplacement>(begun);
  if (auto error = file.write(bytes)) return error;
  return file.commit();
}

}  // namespace orvanti::services
