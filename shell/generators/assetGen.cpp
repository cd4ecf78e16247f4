// Build-time generator of the asset table: reads every file of the client's build folder,
// compresses each distinct content once with Brotli (22-bit window), takes the script hashes,
// searches the perfect-hash map and writes the tables as constant C++ data, with the streams in
// a binary blob that the generated source embeds. Every stream is decoded again and compared
// with its file before anything is written, so a table with a broken stream never ships.
#include <brotli/encode.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "context/assetTable.hpp"
#include "perfectHash.hpp"

#include "cLiteral.hpp"

namespace fs = std::filesystem;
using orvanti::context::Displacement;

namespace {

struct Options {
  fs::path dist, out_cpp, out_blob;
  std::string ns = "orvanti::context";
  std::string function = "embedded_asset_table";
  int quality = 11;
};

struct File {
  std::string key;
  std::vector<std::uint8_t> bytes;
  std::size_t stream = 0;
};

struct Stream {
  const File* first;  // the first file with this content
  std::vector<std::uint8_t> compressed;
  std::size_t offset = 0;
  bool text = false;
};

[[noreturn]] void die(const std::string& msg) {
  std::cerr << "orvanti_asset_gen: " << msg << "\n";
  std::exit(1);
}

std::vector<std::uint8_t> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) die("cannot read " + p.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += len;
  }
  return true;
}

std::string sha256_base64(const std::vector<std::uint8_t>& data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(data.data(), data.size(), digest);
  unsigned char b64[64];
  const int n = EVP_EncodeBlock(b64, digest, SHA256_DIGEST_LENGTH);
  return std::string(reinterpret_cast<char*>(b64), static_cast<std::size_t>(n));
}

bool is_text_key(std::string_view key) {
  for (std::string_view ext : {".js", ".mjs", ".css", ".html", ".json", ".svg", ".txt", ".map", ".xml"})
    if (key.ends_with(ext)) return true;
  return false;
}

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& in, int quality, bool text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(in.size()) + 16);
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(quality, 22, text ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC, in.size(), in.data(), &size,
                             out.data()))
    die("brotli compression failed");
  out.resize(size);
  return out;
}

Options parse_args(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) die("missing value for " + a);
      return argv[++i];
    };
    if (a == "--dist") o.dist = next();
    else if (a == "--out-cpp") o.out_cpp = next();
    else if (a == "--out-blob") o.out_blob = next();
    else if (a == "--namespace") o.ns = next();
    else if (a == "--function") o.function = next();
    else if (a == "--quality") o.quality = std::stoi(next());
    else die("unknown argument " + a);
  }
  if (o.dist.empty() || o.out_cpp.empty() || o.out_blob.empty()) die("usage: --dist DIR --out-cpp FILE --out-blob FILE");
  if (o.quality < 0 || o.quality > 11) die("quality must be 0..11");
  return o;
}

void write_file(const fs::path& p, const std::string& content) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) die("cannot write " + p.string());
}

void write_if_changed(const fs::path& p, const std::string& content) {
  if (fs::exists(p)) {
    std::ifstream in(p, std::ios::binary);
    std::string old{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (old == content) return;
  }
  write_file(p, content);
}

// The C++ initialiser of a displacement array, "{d1u, d2u}, ...".
std::string displacements(const std::vector<Displacement>& disps) {
  std::ostringstream out;
  for (std::size_t i = 0; i < disps.size(); ++i) out << (i ? ", " : "") << "{" << disps[i].d1 << "u, " << disps[i].d2 << "u}";
  return out.str();
}

// A PhfMap initialiser over the named displacement and entry arrays.
std::string phf_map(const char* disps, const char* entries, std::uint64_t hash_key) {
  std::ostringstream out;
  out << "{" << disps << ", " << entries << ", 0x" << std::hex << hash_key << "ULL}";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  const Options opt = parse_args(argc, argv);
  if (!fs::is_directory(opt.dist)) die("client build folder not found: " + opt.dist.string());

  // 1. every regular file, keyed by its path below the folder
  std::vector<File> files;
  for (const auto& entry : fs::recursive_directory_iterator(opt.dist, fs::directory_options::follow_directory_symlink)) {
    if (!entry.is_regular_file()) continue;
    const std::string rel = fs::relative(entry.path(), opt.dist).generic_string();
    File f;
    f.key = "/" + rel;
    if (!valid_utf8(f.key)) die("file name is not UTF-8: " + rel);
    f.bytes = read_file(entry.path());
    files.push_back(std::move(f));
  }
  if (files.empty()) die("client build folder is empty: " + opt.dist.string());
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.key < b.key; });

  // 2. identical files share one stream (`files` no longer changes, so views of its bytes hold)
  std::vector<Stream> streams;
  std::map<std::string_view, std::size_t> by_content;
  for (File& f : files) {
    const std::string_view content(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size());
    auto [it, inserted] = by_content.try_emplace(content, streams.size());
    if (inserted) streams.push_back(Stream{&f, {}, 0, is_text_key(f.key)});
    f.stream = it->second;
  }

  // 3. compress in parallel, then verify each stream with the decoder the table uses
  {
    std::atomic<std::size_t> next{0};
    const unsigned workers = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), 16));
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
      pool.emplace_back([&] {
        for (std::size_t i; (i = next++) < streams.size();)
          streams[i].compressed = compress(streams[i].first->bytes, opt.quality, streams[i].text);
      });
    for (auto& t : pool) t.join();
  }
  for (const File& f : files) {
    const auto decoded = orvanti::context::brotli_decode(streams[f.stream].compressed);
    if (!decoded || *decoded != f.bytes) die("stream of " + f.key + " does not decode to the file");
  }

  // 4. script hashes, ascending byte order of their text, one per ".js" file
  std::vector<std::string> script_hashes;
  for (const File& f : files)
    if (f.key.ends_with(".js")) script_hashes.push_back("'sha256-" + sha256_base64(f.bytes) + "'");
  std::sort(script_hashes.begin(), script_hashes.end());

  // 5. the perfect-hash maps
  std::vector<std::string> keys;
  for (const File& f : files) keys.push_back(f.key);
  auto phf = orvanti::assets::find_perfect_hash(keys);
  if (!phf) die("no perfect-hash placement found");
  std::vector<std::string> pages;
  for (const File& f : files)
    if (f.key.ends_with(".html")) pages.push_back(f.key);
  std::optional<orvanti::assets::PerfectHash> page_phf;
  if (!pages.empty()) {
    page_phf = orvanti::assets::find_perfect_hash(pages, phf->hash_key);
    if (!page_phf) page_phf = orvanti::assets::find_perfect_hash(pages);
    if (!page_phf) die("no perfect-hash placement found for the pages");
  }

  // 6. the blob: distinct streams back to back
  std::string blob;
  for (Stream& s : streams) {
    s.offset = blob.size();
    blob.append(reinterpret_cast<const char*>(s.compressed.data()), s.compressed.size());
  }
  if (blob.empty()) blob.push_back('\0');  // keep the symbol defined

  std::vector<const File*> by_slot(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) by_slot[phf->slot_of_key[i]] = &files[i];

  // Verify the map with the run-time lookup before writing it.
  {
    std::vector<orvanti::context::AssetEntry> entries;
    for (const File* f : by_slot) entries.push_back({f->key, streams[f->stream].compressed});
    orvanti::context::PhfMap<orvanti::context::AssetEntry> map{phf->disps, entries, phf->hash_key};
    for (const File& f : files)
      if (const auto* found = map.find(f.key); !found || found->key != f.key) die("perfect-hash lookup misses " + f.key);
  }

  const std::string sym = "orvanti_blob_" + opt.function;
  const std::string blob_path = fs::absolute(opt.out_blob).string();
  if (blob_path.find_first_of("\"\\\n") != std::string::npos) die("unusable build folder path: " + blob_path);
  std::ostringstream cpp;
  cpp << "// Generated by orvanti_asset_gen from the client's build folder; do not edit.\n"
      << "#include \"context/assetTable.hpp\"\n\n"
      << "__asm__(\".section .rodata." << sym << ",\\\"a\\\",@progbits\\n\"\n"
      << "        \".globl " << sym << "\\n\"\n"
      << "        \".hidden " << sym << "\\n\"\n"
      << "        \".balign 16\\n\"\n"
      << "        \"" << sym << ":\\n\"\n"
      << "        \".incbin \\\"" << blob_path << "\\\"\\n\"\n"
      << "        \".previous\\n\");\n\n"
      << "extern \"C\" const unsigned char " << sym << "[];\n\n"
      << "namespace {\n"
      << "using orvanti::context::AssetEntry;\n"
      << "using orvanti::context::Displacement;\n"
      << "using orvanti::context::HashKind;\n"
      << "using orvanti::context::PageHash;\n"
      << "using orvanti::context::PageHashEntry;\n\n"
      << "constexpr Displacement kFileDisps[] = {" << displacements(phf->disps) << "};\n\n"
      << "const AssetEntry kFileEntries[] = {\n";
  for (const File* f : by_slot) {
    const Stream& s = streams[f->stream];
    cpp << "    {" << orvanti::gen::c_literal(f->key) << ", {" << sym << " + " << s.offset << ", " << s.compressed.size()
        << "u}, " << f->bytes.size() << "u},\n";
  }
  cpp << "};\n\n";
  if (!script_hashes.empty()) {
    cpp << "constexpr PageHash kScriptHashes[] = {\n";
    for (const auto& h : script_hashes) cpp << "    {HashKind::Script, " << orvanti::gen::c_literal(h) << "},\n";
    cpp << "};\n\n";
  }
  if (page_phf) {
    cpp << "constexpr Displacement kPageDisps[] = {" << displacements(page_phf->disps) << "};\n\n";
    std::vector<std::string> page_by_slot(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) page_by_slot[page_phf->slot_of_key[i]] = pages[i];
    cpp << "constexpr PageHashEntry kPageEntries[] = {\n";
    for (const auto& p : page_by_slot) cpp << "    {" << orvanti::gen::c_literal(p) << ", {}},\n";
    cpp << "};\n\n";
  }
  cpp << "}  // namespace\n\nnamespace " << opt.ns << " {\n\n"
      << "orvanti::context::AssetTable " << opt.function << "() noexcept {\n"
      << "  orvanti::context::AssetTable t;\n"
      << "  t.files = " << phf_map("kFileDisps", "kFileEntries", phf->hash_key) << ";\n";
  if (!script_hashes.empty()) cpp << "  t.script_hashes = kScriptHashes;\n";
  if (page_phf) cpp << "  t.pages = " << phf_map("kPageDisps", "kPageEntries", page_phf->hash_key) << ";\n";
  cpp << "  return t;\n}\n";
  cpp << "\n}  // namespace " << opt.ns << "\n";

  fs::create_directories(fs::absolute(opt.out_cpp).parent_path());
  write_if_changed(opt.out_blob, blob);
  // Always rewrite the source so that the build embeds the blob anew.
  write_file(opt.out_cpp, cpp.str());

  std::size_t total = 0;
  for (const File& f : files) total += f.bytes.size();
  std::cout << "orvanti_asset_gen: " << files.size() << " files (" << total << " bytes), " << streams.size()
            << " streams (" << blob.size() << " bytes), " << script_hashes.size() << " script hashes, "
            << phf->disps.size() << " displacement pairs, hash key 0x" << std::hex << phf->hash_key << std::dec << "\n";
  return 0;
}
