#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <cstring>
#include <random>

namespace rsc::fuzz {

// Splits a fuzz input into the text under test and, from its last eight bytes, a seed for the
// choices the target makes about that text (which hunks, which lines, which direction). An
// input of real git output with eight bytes appended is thus a seed with the whole output.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t *data, std::size_t size)
    {
        const auto *bytes = reinterpret_cast<const char *>(data);
        std::uint64_t seed = 0;
        const std::size_t seedSize = size < sizeof seed ? size : sizeof seed;
        if (seedSize > 0)
            std::memcpy(&seed, bytes + size - seedSize, seedSize);
        m_text = QByteArrayView(bytes, qsizetype(size - seedSize));
        m_random.seed(seed);
    }

    QByteArrayView text() const { return m_text; }
    bool coin() { return (m_random() & 1) != 0; }
    // A number in [low, high].
    std::int64_t number(std::int64_t low, std::int64_t high)
    {
        return std::uniform_int_distribution<std::int64_t>(low, high)(m_random);
    }

private:
    QByteArrayView m_text;
    std::mt19937_64 m_random;
};

} // namespace rsc::fuzz
