#include "context/sipHash.hpp"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "context/assetTable.hpp"

namespace orvanti::context {
namespace {

std::vector<std::uint8_t> counting(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  std::iota(v.begin(), v.end(), std::uint8_t{0});
  return v;
}

constexpr std::uint64_t kRefK0 = 0x0706050403020100ULL;  // key bytes 00..0f, little-endian halves
constexpr std::uint64_t kRefK1 = 0x0f0e0d0c0b0a0908ULL;

// The reference vectors of SipHash-2-4 (key 00..0f, message 00..n-1) check the shared round,
// message padding and both output modes that SipHash-1-3 uses with other round counts.
TEST(SipHash, ReferenceVectors24) {
  EXPECT_EQ(siphash64(2, 4, kRefK0, kRefK1, counting(0)), 0x726fdb47dd0e0e31ULL);
  EXPECT_EQ(siphash64(2, 4, kRefK0, kRefK1, counting(15)), 0xa129ca6149be45e5ULL);
  const SipHash128 empty = siphash128(2, 4, kRefK0, kRefK1, counting(0));
  // bytes a3 81 7f 04 ba 25 a8 e6 | 6d f6 72 14 c7 55 02 93
  EXPECT_EQ(empty.h1, 0xe6a825ba047f81a3ULL);
  EXPECT_EQ(empty.h2, 0x930255c71472f66dULL);
}

// SipHash-1-3 with key 00..0f over the messages 00..n-1, n = 0..15, in both output modes
// (words as little-endian numbers). The empty-message rows are the published 1-3 vectors; the
// whole table agrees with a second implementation written from the algorithm's definition, which
// itself reproduces the 2-4 reference vectors above and a system SipHash-1-3 (key 0).
TEST(SipHash, ReferenceVectors13) {
  struct Row {
    std::uint64_t h64, h1, h2;
  };
  const Row rows[] = {
      {0xabac0158050fc4dcULL, 0xbea58827b2bc7ee7ULL, 0x013030dd6adb62fdULL},  // 0 bytes
      {0xc9f49bf37d57ca93ULL, 0xa8edd36004376ffcULL, 0x63f02f2bcc73055eULL},  // 1 bytes
      {0x82cb9b024dc7d44dULL, 0x9b836905097f7875ULL, 0x95ea6a8c54c95b85ULL},  // 2 bytes
      {0x8bf80ab8e7ddf7fbULL, 0x9ff7dc1efaccc56bULL, 0x43d7eb1277182348ULL},  // 3 bytes
      {0xcf75576088d38328ULL, 0x5a282bac714e780cULL, 0x252cbf8fe7928e9fULL},  // 4 bytes
      {0xdef9d52f49533b67ULL, 0x0c625b3489db28f3ULL, 0x3e849526a4295279ULL},  // 5 bytes
      {0xc50d2b50c59f22a7ULL, 0x10e743f7293dd0dcULL, 0xf8a68539e8b05109ULL},  // 6 bytes
      {0xd3927d989bb11140ULL, 0xc3e0aaf223b98410ULL, 0x77ab4808c82e2fa6ULL},  // 7 bytes
      {0x369095118d299a8eULL, 0xb4dae3d5e1fe12aaULL, 0x99c7f935ab164f72ULL},  // 8 bytes
      {0x25a48eb36c063de4ULL, 0x9439f32c04b8dd81ULL, 0x427c1394000e72f4ULL},  // 9 bytes
      {0x79de85ee92ff097fULL, 0x898e495d1d54aa4fULL, 0xb42fb287c3a40ebaULL},  // 10 bytes
      {0x70c118c1f94dc352ULL, 0xdb914455f39a3b72ULL, 0x4e0c6efc3d63d6b1ULL},  // 11 bytes
      {0x78a384b157b4d9a2ULL, 0xa819489e85923fe5ULL, 0x658cea9f739506dcULL},  // 12 bytes
      {0x306f760c1229ffa7ULL, 0x1d80eac9c758f8b2ULL, 0x4478656d5903d653ULL},  // 13 bytes
      {0x605aa111c0f95d34ULL, 0x7222c9db6862e787ULL, 0x78e3645f66cab026ULL},  // 14 bytes
      {0xd320d86d2a519956ULL, 0x6c52bdb205557ec1ULL, 0x09017e1eeccd2129ULL},  // 15 bytes
  };
  for (std::size_t n = 0; n < std::size(rows); ++n) {
    SCOPED_TRACE(n);
    const auto msg = counting(n);
    EXPECT_EQ(siphash64(1, 3, kRefK0, kRefK1, msg), rows[n].h64);
    const SipHash128 h = siphash13_128(kRefK0, kRefK1, msg);
    EXPECT_EQ(h.h1, rows[n].h1);
    EXPECT_EQ(h.h2, rows[n].h2);
  }
}

TEST(SipHash, OneThreeDiffersFromTwoFourAndDependsOnEveryByte) {
  const auto msg = counting(23);
  const SipHash128 a = siphash13_128(kRefK0, kRefK1, msg);
  const SipHash128 b = siphash128(2, 4, kRefK0, kRefK1, msg);
  EXPECT_NE(a.h1, b.h1);
  auto changed = msg;
  changed[22] ^= 1;
  EXPECT_NE(siphash13_128(kRefK0, kRefK1, changed).h1, a.h1);
  // text and byte forms hash the same bytes
  const std::string text = "/index.html";
  EXPECT_EQ(siphash13_128(0, 7, text).h2,
            siphash13_128(0, 7, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())).h2);
}

// The displacement vector the asset table was published with: hash key 0xe207de9eb6020399, 15
// pairs, and the slot of each of the 72 path keys.
TEST(PerfectHashLookup, PublishedTableVector) {
  constexpr Displacement disps[] = {{0, 0}, {0, 18}, {0, 39},  {15, 32}, {1, 12}, {2, 54},  {0, 22}, {0, 0},
                                    {0, 36}, {1, 4}, {7, 31}, {26, 7},  {11, 23}, {0, 45}, {25, 16}};
  const std::array<const char*, 72> slots = {
      "/assets/index-BT7MdylE.css", "/assets/index-CJ2JH7fL.js", "/avatars/04-cat-professional.png",
      "/assets/index-ChKgIWqH.css", "/assets/index-CQLVkStn.js", "/logo.png", "/assets/web-kyZafzB6.js",
      "/assets/vi-VN-CrW4pcyc.js", "/assets/index-B3I5hZib.js", "/avatars/08-deer-teen.png",
      "/maps/world-atlas.json", "/assets/ko-KR-DeZGLoVZ.js", "/assets/web-BORG6AOw.js", "/assets/auth-CEoCdFQj.js",
      "/assets/index-nsrkmhcn.js", "/assets/index-uPbJQ4to.js", "/assets/userTime-gbvNNNvg.js",
      "/assets/index-DF4rxFxc.css", "/assets/index-DPyKR3km.js", "/assets/index.es-CrG05n9d.js",
      "/assets/th-TH-BTBF8lpA.js", "/avatars/07-dog-teen.png", "/assets/ar-SA-m0XpOLXY.js",
      "/assets/web-Dy0fcoH1.js", "/assets/index-5YBOlO7H.js", "/assets/logo-Yb6oAEsz.png", "/favicon.png",
      "/assets/echarts-D9ZSPV2u.js", "/maps/world.json", "/avatars/02-rabbit-designer.png",
      "/assets/index-BS2FB_Yv.js", "/avatars/06-owl-elder.png", "/assets/index-D8h_YtAB.js",
      "/assets/background-BPP4oix0.svg", "/assets/html2canvas.esm-BfxBtG_O.js", "/assets/qr-douyin-y7PKeKJ5.png",
      "/assets/eventDriven-DYcnB-kt.js", "/assets/index-trLLpKVr.css", "/assets/web-BK01s1yS.js",
      "/avatars/05-goat-elder.png", "/assets/index-BSwcIR2X.js", "/assets/Login-Kxq_B71h.css",
      "/avatars/01-fox-programmer.png", "/avatar2.jpg", "/assets/klinecharts-l0sNRNKZ.js",
      "/assets/browser-BXdiCFWD.js", "/assets/ant-design-vue-MNDJ9o9G.js", "/assets/index-C5wdJfes.css",
      "/assets/ja-JP-BOMz21ID.js", "/assets/index-DYErFL1L.js", "/index.html", "/assets/index-BlQccSEp.css",
      "/assets/index-BocxDues.js", "/assets/fr-FR-nqj_dqZL.js", "/assets/index-BiNrWXH8.js",
      "/assets/index-t3BwYnNF.css", "/assets/qr-xiaohongshu-Ds0ZeyHK.png", "/avatars/09-wolf-trendy.png",
      "/assets/logo_dark-BxNtjQ8I.png", "/assets/de-DE-jv-e5iL4.js", "/assets/index-BX_2Vhuo.js",
      "/assets/index-CJIa7B2k.js", "/assets/zh-TW-BYiX5zvY.js", "/assets/index-O6_Hov2d.js",
      "/assets/codemirror-l0sNRNKZ.js", "/avatars/03-bear-business.png", "/assets/Login-Bb3jvYGP.js",
      "/assets/404-Cy1XqO_X.js", "/avatars/10-panda-child.png", "/slogo.png", "/assets/purify.es-Csrj9YNg.js",
      "/assets/index-_OgHnBvK.css"};
  for (std::size_t slot = 0; slot < slots.size(); ++slot) {
    SCOPED_TRACE(slots[slot]);
    EXPECT_EQ(phf_slot(disps, 72, 0xe207de9eb6020399ULL, slots[slot]), slot);
  }

  // The same map as a table: every key finds itself, a case-changed key finds nothing.
  std::vector<AssetEntry> entries;
  for (const char* k : slots) entries.push_back({k, {}});
  PhfMap<AssetEntry> map{disps, entries, 0xe207de9eb6020399ULL};
  for (const char* k : slots) ASSERT_NE(map.find(k), nullptr);
  EXPECT_EQ(map.find("/Index.html"), nullptr);
  EXPECT_EQ(map.find("/index.htm"), nullptr);

  // The page-hash map: one pair (0, 0), every key in slot 0.
  constexpr Displacement one[] = {{0, 0}};
  EXPECT_EQ(phf_slot(one, 1, 0xe207de9eb6020399ULL, "/index.html"), 0u);
  EXPECT_EQ(phf_slot(one, 1, 0xe207de9eb6020399ULL, "/anything"), 0u);
  EXPECT_EQ(phf_slot({}, 1, 0xe207de9eb6020399ULL, "/index.html"), std::nullopt);
}

}  // namespace
}  // namespace orvanti::context
