#include "JpegWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace vellaro::aboutpicture {
namespace {

// Zig-zag order: kZigzag[k] is the natural (row-major) index of the k-th coefficient.
constexpr std::array<int, 64> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The example quantisation tables of the JPEG standard (Annex K), natural order.
constexpr std::array<int, 64> kLumaQuant = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::array<int, 64> kChromaQuant = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The example Huffman tables of the standard (Annex K.3): code counts per length 1..16,
// then the symbols in code order.
struct HuffmanSpec {
    std::array<std::uint8_t, 16> counts;
    std::vector<std::uint8_t> symbols;
};

const HuffmanSpec kDcLuma = {{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
                             {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
const HuffmanSpec kDcChroma = {{0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},
                               {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
const HuffmanSpec kAcLuma = {
    {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d},
    {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
     0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52,
     0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25,
     0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45,
     0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
     0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
     0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
     0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6,
     0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3,
     0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8,
     0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa}};
const HuffmanSpec kAcChroma = {
    {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77},
    {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
     0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33,
     0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18,
     0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44,
     0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63,
     0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
     0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
     0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4,
     0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
     0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7,
     0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa}};

struct Code {
    std::uint16_t bits = 0;
    std::uint8_t length = 0;
};

// Canonical codes of a table, indexed by symbol.
std::array<Code, 256> buildCodes(const HuffmanSpec& spec)
{
    std::array<Code, 256> codes{};
    std::size_t k = 0;
    unsigned code = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < spec.counts[length - 1]; ++i) {
            codes.at(spec.symbols.at(k++)) = {static_cast<std::uint16_t>(code),
                                              static_cast<std::uint8_t>(length)};
            ++code;
        }
        code <<= 1;
    }
    if (k != spec.symbols.size())
        throw std::logic_error("Huffman table counts do not match its symbols");
    return codes;
}

std::array<int, 64> scaledQuant(const std::array<int, 64>& base, int quality)
{
    quality = std::clamp(quality, 1, 100);
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    std::array<int, 64> q{};
    for (int i = 0; i < 64; ++i)
        q[i] = std::clamp((base[i] * scale + 50) / 100, 1, 255);
    return q;
}

// DCT basis in fixed point: kBasis[u][x] = round(2^13 * c(u)/2 * cos((2x+1)u pi/16)).
// Computed once and rounded to integers, so the transform itself is exact integer work.
std::array<std::array<std::int64_t, 8>, 8> makeBasis()
{
    std::array<std::array<std::int64_t, 8>, 8> basis{};
    const double pi = 3.14159265358979323846;
    for (int u = 0; u < 8; ++u) {
        const double c = u == 0 ? std::sqrt(0.5) : 1.0;
        for (int x = 0; x < 8; ++x)
            basis[u][x] = std::llround(8192.0 * c / 2.0 * std::cos((2 * x + 1) * u * pi / 16.0));
    }
    return basis;
}

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : m_out(out) {}

    void put(unsigned bits, int length)
    {
        for (int i = length - 1; i >= 0; --i) {
            m_byte = static_cast<std::uint8_t>(m_byte << 1 | ((bits >> i) & 1u));
            if (++m_count == 8)
                flushByte();
        }
    }
    // Pads the last byte with one bits, as the format asks.
    void finish()
    {
        while (m_count != 0)
            put(1, 1);
    }

private:
    void flushByte()
    {
        m_out.push_back(m_byte);
        if (m_byte == 0xFF)
            m_out.push_back(0x00); // byte stuffing
        m_byte = 0;
        m_count = 0;
    }

    std::vector<std::uint8_t>& m_out;
    std::uint8_t m_byte = 0;
    int m_count = 0;
};

struct Plane {
    int width = 0; // padded to whole blocks of the MCU grid
    int height = 0;
    std::vector<int> samples;
    int at(int x, int y) const { return samples[static_cast<std::size_t>(y) * width + x]; }
};

class Encoder {
public:
    explicit Encoder(int quality)
        : m_lumaQ(scaledQuant(kLumaQuant, quality)), m_chromaQ(scaledQuant(kChromaQuant, quality)),
          m_basis(makeBasis()), m_dcLuma(buildCodes(kDcLuma)), m_acLuma(buildCodes(kAcLuma)),
          m_dcChroma(buildCodes(kDcChroma)), m_acChroma(buildCodes(kAcChroma))
    {
    }

    std::vector<std::uint8_t> encode(const RgbImage& image)
    {
        if (image.width <= 0 || image.height <= 0 || image.width > 65535 || image.height > 65535 ||
            image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
            throw std::invalid_argument("bad image size");
        makePlanes(image);
        writeHeaders(image.width, image.height);
        writeScan();
        marker(0xD9);
        return std::move(m_out);
    }

private:
    void makePlanes(const RgbImage& image)
    {
        const int mcuX = (image.width + 15) / 16;
        const int mcuY = (image.height + 15) / 16;
        m_y = {mcuX * 16, mcuY * 16, {}};
        m_cb = {mcuX * 8, mcuY * 8, {}};
        m_cr = m_cb;
        m_y.samples.resize(static_cast<std::size_t>(m_y.width) * m_y.height);
        std::vector<int> cbFull(m_y.samples.size());
        std::vector<int> crFull(m_y.samples.size());
        // Edge pixels are repeated into the padding so it costs few bits and no fringe.
        for (int y = 0; y < m_y.height; ++y) {
            const int sy = std::min(y, image.height - 1);
            for (int x = 0; x < m_y.width; ++x) {
                const int sx = std::min(x, image.width - 1);
                const std::uint8_t* p =
                    &image.rgb[(static_cast<std::size_t>(sy) * image.width + sx) * 3];
                const int r = p[0], g = p[1], b = p[2];
                // JFIF conversion in 16-bit fixed point, rounded.
                const std::size_t i = static_cast<std::size_t>(y) * m_y.width + x;
                m_y.samples[i] = (19595 * r + 38470 * g + 7471 * b + 32768) >> 16;
                cbFull[i] = ((-11059 * r - 21709 * g + 32768 * b + 32768) >> 16) + 128;
                crFull[i] = ((32768 * r - 27439 * g - 5329 * b + 32768) >> 16) + 128;
            }
        }
        // 4:2:0: each chroma sample is the rounded mean of a 2 x 2 square.
        m_cb.samples.resize(static_cast<std::size_t>(m_cb.width) * m_cb.height);
        m_cr.samples.resize(m_cb.samples.size());
        for (int y = 0; y < m_cb.height; ++y)
            for (int x = 0; x < m_cb.width; ++x) {
                const auto mean = [&](const std::vector<int>& full) {
                    const std::size_t i = static_cast<std::size_t>(2 * y) * m_y.width + 2 * x;
                    const std::size_t w = static_cast<std::size_t>(m_y.width);
                    return (full[i] + full[i + 1] + full[i + w] + full[i + w + 1] + 2) >> 2;
                };
                const std::size_t o = static_cast<std::size_t>(y) * m_cb.width + x;
                m_cb.samples[o] = mean(cbFull);
                m_cr.samples[o] = mean(crFull);
            }
    }

    void marker(std::uint8_t code)
    {
        m_out.push_back(0xFF);
        m_out.push_back(code);
    }
    void word(unsigned value)
    {
        m_out.push_back(static_cast<std::uint8_t>(value >> 8));
        m_out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    }

    void writeHuffman(std::uint8_t classAndId, const HuffmanSpec& spec)
    {
        m_out.push_back(classAndId);
        m_out.insert(m_out.end(), spec.counts.begin(), spec.counts.end());
        m_out.insert(m_out.end(), spec.symbols.begin(), spec.symbols.end());
    }

    void writeHeaders(int width, int height)
    {
        marker(0xD8); // SOI
        marker(0xE0); // APP0, JFIF 1.01, 96 dots per inch, no thumbnail
        word(16);
        for (const char c : {'J', 'F', 'I', 'F', '\0'})
            m_out.push_back(static_cast<std::uint8_t>(c));
        m_out.insert(m_out.end(), {1, 1, 1});
        word(96);
        word(96);
        m_out.insert(m_out.end(), {0, 0});

        marker(0xDB); // both quantisation tables, 8-bit, zig-zag order
        word(2 + 2 * 65);
        for (int id = 0; id < 2; ++id) {
            m_out.push_back(static_cast<std::uint8_t>(id));
            const auto& q = id == 0 ? m_lumaQ : m_chromaQ;
            for (int k = 0; k < 64; ++k)
                m_out.push_back(static_cast<std::uint8_t>(q[kZigzag[k]]));
        }

        marker(0xC0); // SOF0: baseline sequential, 8-bit, three components
        word(8 + 3 * 3);
        m_out.push_back(8);
        word(static_cast<unsigned>(height));
        word(static_cast<unsigned>(width));
        m_out.push_back(3);
        m_out.insert(m_out.end(), {1, 0x22, 0}); // Y: 2 x 2, table 0
        m_out.insert(m_out.end(), {2, 0x11, 1}); // Cb: 1 x 1, table 1
        m_out.insert(m_out.end(), {3, 0x11, 1}); // Cr: 1 x 1, table 1

        marker(0xC4); // DHT: the four tables in one segment
        const std::size_t lengthAt = m_out.size();
        word(0);
        writeHuffman(0x00, kDcLuma);
        writeHuffman(0x10, kAcLuma);
        writeHuffman(0x01, kDcChroma);
        writeHuffman(0x11, kAcChroma);
        const std::size_t length = m_out.size() - lengthAt;
        m_out[lengthAt] = static_cast<std::uint8_t>(length >> 8);
        m_out[lengthAt + 1] = static_cast<std::uint8_t>(length & 0xFF);

        marker(0xDA); // SOS: all three components, full spectrum
        word(6 + 2 * 3);
        m_out.push_back(3);
        m_out.insert(m_out.end(), {1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0});
    }

    // Forward DCT and quantisation of the 8 x 8 block at (bx, by), zig-zag order.
    std::array<int, 64> transform(const Plane& plane, int bx, int by,
                                  const std::array<int, 64>& quant) const
    {
        std::array<std::int64_t, 64> rows{};
        for (int y = 0; y < 8; ++y)
            for (int u = 0; u < 8; ++u) {
                std::int64_t sum = 0;
                for (int x = 0; x < 8; ++x)
                    sum += m_basis[u][x] * (plane.at(bx + x, by + y) - 128);
                rows[y * 8 + u] = sum;
            }
        std::array<int, 64> natural{};
        for (int v = 0; v < 8; ++v)
            for (int u = 0; u < 8; ++u) {
                std::int64_t sum = 0;
                for (int y = 0; y < 8; ++y)
                    sum += m_basis[v][y] * rows[y * 8 + u];
                // sum carries 2^26: divide by it and by the step, rounding half away from 0.
                const std::int64_t divisor = static_cast<std::int64_t>(quant[v * 8 + u]) << 26;
                const std::int64_t q = ((sum < 0 ? -sum : sum) + divisor / 2) / divisor;
                natural[v * 8 + u] = static_cast<int>(sum < 0 ? -q : q);
            }
        std::array<int, 64> out{};
        for (int k = 0; k < 64; ++k)
            out[k] = natural[kZigzag[k]];
        return out;
    }

    static int magnitudeBits(int value)
    {
        int a = value < 0 ? -value : value;
        int n = 0;
        while (a != 0) {
            ++n;
            a >>= 1;
        }
        return n;
    }

    static void putValue(BitWriter& bits, int value, int size)
    {
        // Negative values are sent as value - 1 in size bits (one's complement form).
        const unsigned v = static_cast<unsigned>(value < 0 ? value + (1 << size) - 1 : value);
        bits.put(v, size);
    }

    void encodeBlock(BitWriter& bits, const std::array<int, 64>& zz, int& previousDc,
                     const std::array<Code, 256>& dc, const std::array<Code, 256>& ac)
    {
        const int diff = zz[0] - previousDc;
        previousDc = zz[0];
        const int dcSize = magnitudeBits(diff);
        bits.put(dc[dcSize].bits, dc[dcSize].length);
        putValue(bits, diff, dcSize);

        int run = 0;
        for (int k = 1; k < 64; ++k) {
            if (zz[k] == 0) {
                ++run;
                continue;
            }
            while (run > 15) {
                bits.put(ac[0xF0].bits, ac[0xF0].length); // sixteen zeros
                run -= 16;
            }
            const int size = magnitudeBits(zz[k]);
            const int symbol = run << 4 | size;
            bits.put(ac[symbol].bits, ac[symbol].length);
            putValue(bits, zz[k], size);
            run = 0;
        }
        if (run > 0)
            bits.put(ac[0x00].bits, ac[0x00].length); // end of block
    }

    void writeScan()
    {
        BitWriter bits(m_out);
        int dcY = 0, dcCb = 0, dcCr = 0;
        for (int my = 0; my < m_y.height / 16; ++my)
            for (int mx = 0; mx < m_y.width / 16; ++mx) {
                for (int b = 0; b < 4; ++b) {
                    const auto zz =
                        transform(m_y, mx * 16 + (b % 2) * 8, my * 16 + (b / 2) * 8, m_lumaQ);
                    encodeBlock(bits, zz, dcY, m_dcLuma, m_acLuma);
                }
                encodeBlock(bits, transform(m_cb, mx * 8, my * 8, m_chromaQ), dcCb, m_dcChroma,
                            m_acChroma);
                encodeBlock(bits, transform(m_cr, mx * 8, my * 8, m_chromaQ), dcCr, m_dcChroma,
                            m_acChroma);
            }
        bits.finish();
    }

    std::array<int, 64> m_lumaQ;
    std::array<int, 64> m_chromaQ;
    std::array<std::array<std::int64_t, 8>, 8> m_basis;
    std::array<Code, 256> m_dcLuma, m_acLuma, m_dcChroma, m_acChroma;
    Plane m_y, m_cb, m_cr;
    std::vector<std::uint8_t> m_out;
};

} // namespace

std::vector<std::uint8_t> encodeBaselineJpeg(const RgbImage& image, int quality)
{
    return Encoder(quality).encode(image);
}

} // namespace vellaro::aboutpicture
