#include "orvanti/services/fsRequest.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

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

int open_for_writing(const std::string& path, const WriteOptions& options, bool truncate) {
  int flags = O_WRONLY | O_CLOEXEC;
  if (options.create_new) flags |= O_CREAT | O_EXCL;
  else if (options.create) flags |= O_CREAT;
  if (options.append) flags |= O_APPEND;
  else if (truncate) flags |= O_TRUNC;
  return ::open(path.c_str(), flags, options.mode.value_or(0666));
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

std::variant<std::uint64_t, FsError> stream_to_fd(int fd, const ChunkReader& read, std::size_t limit,
                                                  std::size_t chunk_size) {
  std::string chunk(chunk_size, '\0');
  std::uint64_t total = 0;
  for (;;) {
    auto got = read(chunk.data(), chunk.size());
    if (auto* error = std::get_if<FsError>(&got)) return *error;
    const std::size_t n = std::get<std::size_t>(got);
    if (n == 0) return total;
    if (total + n > limit) return FsError{context::body_limit_refusal(limit)};
    total += n;
    if (int failure = write_fully(fd, std::string_view(chunk.data(), n)))
      return FsError{std::string("failed to write to the file: ") + std::strerror(failure)};
  }
}

std::optional<FsError> write_streamed_file(const std::string& path, const WriteOptions& options, const ChunkReader& read,
                                           std::size_t limit, std::size_t chunk_size) {
  int fd = open_for_writing(path, options, true);
  if (fd < 0) return FsError{"failed to open file at path: " + path + " with error: " + std::strerror(errno)};
  auto written = stream_to_fd(fd, read, limit, chunk_size);
  if (auto* error = std::get_if<FsError>(&written)) {
    ::close(fd);
    return FsError{"failed to write file at path: " + path + " with error: " + error->message};
  }
  if (::close(fd) != 0) return FsError{"failed to write file at path: " + path + " with error: " + std::strerror(errno)};
  return std::nullopt;
}

std::optional<FsError> write_whole_file(const std::string& path, std::string_view bytes, const WriteOptions& options) {
  int fd = open_for_writing(path, options, true);
  if (fd < 0) return FsError{"failed to open file at path: " + path + " with error: " + std::strerror(errno)};
  if (int failure = write_fully(fd, bytes)) {
    ::close(fd);
    return FsError{"failed to write file at path: " + path + " with error: " + std::strerror(failure)};
  }
  if (::close(fd) != 0) return FsError{"failed to write file at path: " + path + " with error: " + std::strerror(errno)};
  return std::nullopt;
}

}  // namespace orvanti::services
