// Damaged transfer files: the shipped samples, mutated many times over, must
// each give a record or a refusal with its reason, and never make the parser
// read outside the bytes it was given (the sanitizer pass checks the latter).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conductor/transfer_record.h"

namespace kelo::conductor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int kMutations = 100000;  // over all samples together
constexpr uint32_t kSeed = 20240611;

// Draws from the engine only: its sequence is fixed by the standard, so every
// platform mutates the same way.
class Dice {
 public:
  explicit Dice(uint32_t seed) : engine_(seed) {}
  std::size_t below(std::size_t n) { return n == 0 ? 0 : engine_() % n; }
  uint8_t byte() { return static_cast<uint8_t>(engine_()); }

 private:
  std::mt19937 engine_;
};

void flip_bits(Bytes& b, Dice& d) {
  if (b.empty()) return;
  for (std::size_t n = 1 + d.below(8); n > 0; --n) b[d.below(b.size())] ^= 1U << d.below(8);
}

void truncate(Bytes& b, Dice& d) {
  b.resize(d.below(b.size() + 1));
}

void insert_bytes(Bytes& b, Dice& d) {
  const auto at = static_cast<std::ptrdiff_t>(d.below(b.size() + 1));
  Bytes extra(1 + d.below(16));
  for (uint8_t& x : extra) x = d.byte();
  b.insert(b.begin() + at, extra.begin(), extra.end());
}

// A byte run repeated: a short stretch copied over and over, or one byte
// written across a stretch (as a length prefix of 0xFF 0xFF would come about).
void repeat_run(Bytes& b, Dice& d) {
  if (b.empty()) return;
  const std::size_t at = d.below(b.size());
  const std::size_t run = 1 + d.below(std::min<std::size_t>(8, b.size() - at));
  const std::size_t times = 1 + d.below(64);
  if (d.below(2) == 0) {
    const Bytes piece(b.begin() + static_cast<std::ptrdiff_t>(at),
                      b.begin() + static_cast<std::ptrdiff_t>(at + run));
    for (std::size_t i = 0; i < times; ++i)
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
  } else {
    const uint8_t value = d.byte();
    for (std::size_t i = at; i < std::min(b.size(), at + run * times); ++i) b[i] = value;
  }
}

using Mutation = void (*)(Bytes&, Dice&);
constexpr Mutation kMutationKinds[] = {flip_bits, truncate, insert_bytes, repeat_run};

void mutate(Bytes& b, Dice& d) {
  const std::size_t kind = d.below(std::size(kMutationKinds) + 1);
  if (kind < std::size(kMutationKinds)) return kMutationKinds[kind](b, d);
  for (std::size_t n = 2 + d.below(3); n > 0; --n)  // mixed
    kMutationKinds[d.below(std::size(kMutationKinds))](b, d);
}

Bytes file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool finite_members(const Conductor_transfer_record& r) {
  for (float v : {r.Conductor_type, r.Conductor_shape, r.Conductor_diameter, r.DC_resistance_20C,
                  r.GMR, r.Cond_rated_current, r.Core_resistivity_beta})
    if (!std::isfinite(v)) return false;
  for (float v : r.AC_RT_pairs)
    if (!std::isfinite(v)) return false;
  return std::isfinite(r.Layer_density) && std::isfinite(r.Core_resistivity_alpha);
}

TEST(TransferRecordFuzz, DamagedSamplesGiveARecordOrARefusalWithItsReason) {
  std::vector<Bytes> samples;
  for (const fs::directory_entry& e :
       fs::directory_iterator(fs::path(KELO_SOURCE_DATA_DIR) / "conductors"))
    if (e.path().extension() == ".dat") samples.push_back(file_bytes(e.path()));
  ASSERT_FALSE(samples.empty());
  for (const Bytes& s : samples)
    ASSERT_TRUE(parse_transfer_record(std::as_bytes(std::span(s))).record);

  Dice dice(kSeed);
  int records = 0, truncated = 0, corrupt = 0;
  for (int i = 0; i < kMutations; ++i) {
    Bytes b = samples[static_cast<std::size_t>(i) % samples.size()];
    mutate(b, dice);
    // An allocation of exactly the input's size, so that any read past its
    // end lands outside it.
    const auto exact = std::make_unique<std::byte[]>(b.size());
    if (!b.empty()) std::memcpy(exact.get(), b.data(), b.size());
    const TransferReadResult res =
        parse_transfer_record(std::span<const std::byte>(exact.get(), b.size()), "Einseil1.dat");

    if (res.record) {
      ++records;
      ASSERT_EQ(res.error, TransferReadError::none) << "mutation " << i;
      ASSERT_TRUE(res.message.empty()) << "mutation " << i;
      // The fixed part and ten length prefixes at least.
      ASSERT_GE(b.size(), kTransferFixedPartLength + 20) << "mutation " << i;
      ASSERT_TRUE(finite_members(*res.record)) << "mutation " << i;
      continue;
    }
    ASSERT_NE(res.error, TransferReadError::none) << "mutation " << i;
    const std::string_view lead = "Conductor transfer file \"Einseil1.dat\": ";
    ASSERT_EQ(res.message.rfind(lead, 0), 0u) << "mutation " << i << ": " << res.message;
    ASSERT_GT(res.message.size(), lead.size()) << "mutation " << i;  // and why
    if (res.error == TransferReadError::truncated) {
      ++truncated;
      ASSERT_LT(b.size(), kTransferRecordLength) << "mutation " << i << ": " << res.message;
    } else {
      ASSERT_EQ(res.error, TransferReadError::corrupt) << "mutation " << i;
      ++corrupt;
    }
  }
  // Every outcome came up often: the mutations reach the parser's paths.
  EXPECT_GT(records, kMutations / 10);
  EXPECT_GT(truncated, kMutations / 10);
  EXPECT_GT(corrupt, kMutations / 100);
  RecordProperty("records", records);
  RecordProperty("truncated", truncated);
  RecordProperty("corrupt", corrupt);
}

}  // namespace
}  // namespace kelo::conductor
