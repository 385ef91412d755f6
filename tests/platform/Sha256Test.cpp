/*
 * Checks the hash three ways: against known message and digest pairs, by feeding the same bytes in
 * pieces of many sizes, and by reusing one object after Finish. Sha256Of hashes a whole buffer in
 * one call. A Sha256 object instead takes bytes through repeated Add calls and gives the digest
 * from Finish. DigestToHex turns a digest into the lowercase hex that the expected strings are
 * written in.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Sha256.h"

namespace vx9kr {
namespace {

// Copies each char of the text into one byte, so the exact bytes of the message are hashed,
// without any terminator.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

struct VectorCase {
    std::string message;
    std::string digest;
};

TEST(Sha256Test, StandardVectors) {
    // SHA-256 works on 64-byte blocks and adds at least 9 bytes of padding. So 55 bytes are the
    // most that end in one block (55 + 9 = 64), and 56 spill into a second. Likewise 119 fit in
    // two blocks and 120 need a third, so each pair sits on both sides of a boundary.
    const std::vector<VectorCase> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrl"
         "m"
         "nopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1'000'000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // Around the block's end, where the padding takes one block or two.
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    };
    for (const VectorCase& c : cases) {
        // Only the size is streamed on failure, since the million-byte message would be
        // unreadable.
        EXPECT_EQ(DigestToHex(Sha256Of(Bytes(c.message))), c.digest)
            << c.message.size() << " bytes";
    }
}

TEST(Sha256Test, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
    // 3 rounds of 0..255 give 768 bytes, exactly 12 blocks. The piece sizes fall below, at and
    // just past a block, and at 500, which crosses block ends at shifting offsets.
    std::vector<std::uint8_t> bytes;
    for (int round = 0; round < 3; ++round) {
        for (int b = 0; b < 256; ++b)
            bytes.push_back(static_cast<std::uint8_t>(b));
    }
    const std::string whole = "f3a25aa93aa2fbba28d79260535bbd6a5eb0fc1c24a8b0f04e12b484c1dfe363";
    for (const std::size_t piece : {1u, 3u, 55u, 63u, 64u, 65u, 127u, 500u}) {
        Sha256 hash;
        for (std::size_t offset = 0; offset < bytes.size(); offset += piece) {
            // The last piece is whatever is left. For pieces of 500 the offsets are 0 and 500, and
            // the second piece is min(500, 268) = 268 bytes.
            const std::size_t size = std::min(piece, bytes.size() - offset);
            hash.Add(std::span(bytes).subspan(offset, size));
        }
        EXPECT_EQ(DigestToHex(hash.Finish()), whole) << "pieces of " << piece;
    }
}

TEST(Sha256Test, StartsAfreshAfterFinish) {
    Sha256 hash;
    hash.Add(Bytes("something else"));
    hash.Finish();
    hash.Add(Bytes("abc"));
    EXPECT_EQ(DigestToHex(hash.Finish()),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A second Finish with nothing added gives the empty message's digest, so a Finish right after
    // a Finish starts a new, empty message.
    EXPECT_EQ(DigestToHex(hash.Finish()),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
}  // namespace vx9kr
