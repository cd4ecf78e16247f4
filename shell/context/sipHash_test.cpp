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
