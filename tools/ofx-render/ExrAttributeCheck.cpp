#include "ExrAttributeCheck.h"

#include <IexBaseExc.h>
#include <ImfAttribute.h>
#include <ImfChannelListAttribute.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfName.h>
#include <ImfOpaqueAttribute.h>
#include <ImfVersion.h>
#include <ImfXdr.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The bytes of one attribute's value, read from the file's stream: a reader
// that asks for more fails here instead of taking the next attribute's
// bytes as its own, as it would in the reader of whole files.
class ValueStream : public Imf::IStream {
public:
    ValueStream(Imf::IStream &file, int size) : Imf::IStream(file.fileName()), file_(file), left_(size) {}

    bool read(char c[], int n) override
    {
        if (n > left_) {
            wentPast_ = true;
            throw Iex::InputExc("reads past the value");
        }
        left_ -= n;
        return file_.read(c, n);
    }

    std::uint64_t tellg() override { return file_.tellg(); }

    // OpenEXR's attribute readers read their value in order.
    void seekg(std::uint64_t) override { throw Iex::InputExc("an attribute's reader seeks"); }

    int left() const { return left_; }
    bool wentPast() const { return wentPast_; }

private:
    Imf::IStream &file_;
    int left_;
    bool wentPast_ = false;
};

std::runtime_error refusal(const std::string &reason)
{
    return std::runtime_error("its header: " + reason);
}

// The next name or type of the header, as the reader of whole files reads
// it: up to its null, at most Imf::Name::MAX_LENGTH bytes before it.
std::string readName(Imf::IStream &file)
{
    char name[Imf::Name::SIZE];
    Imf::Xdr::read<Imf::StreamIO>(file, Imf::Name::MAX_LENGTH, name);
    if (!std::memchr(name, 0, sizeof name))
        throw refusal("a name or type of an attribute is longer than " + std::to_string(Imf::Name::MAX_LENGTH) +
                      " bytes");
    return name;
}

// A channel list's most bytes for a channel: its name of at most
// Imf::Name::MAX_LENGTH bytes and null, then type, linearity, three bytes
// reserved and sampling.
constexpr std::int64_t kLargestChannelBytes = Imf::Name::SIZE + 16;

std::string moreChannelsThanTaken()
{
    return "more than " + std::to_string(kMaxChannels) + " channels";
}

// Adds the channels of a channel list to those of the file so far.
void countChannels(const Imf::Attribute &value, int &channels)
{
    const auto *list = dynamic_cast<const Imf::ChannelListAttribute *>(&value);
    if (!list)
        return;
    for (auto channel = list->value().begin(); channel != list->value().end(); ++channel)
        if (++channels > kMaxChannels)
            throw refusal("channel lists of " + moreChannelsThanTaken());
}

// Reads the value of the attribute named at the file's position with
// OpenEXR's reader for its type (an opaque one, which takes its size as it
// is, for a type OpenEXR does not know), from no more than its size; adds
// the channels of a channel list to the file's channels.
void checkAttribute(Imf::IStream &file, const std::string &name, std::uintmax_t fileSize, int version,
                    int &channels)
{
    const std::string type = readName(file);
    int size = 0;
    Imf::Xdr::read<Imf::StreamIO>(file, size);
    const std::string attribute = "attribute '" + name + "' of type '" + type + "'";
    const std::uintmax_t after = fileSize - std::min<std::uintmax_t>(fileSize, file.tellg());
    if (size < 0 || std::uintmax_t(size) > after)
        throw refusal(attribute + " claims " + std::to_string(size) + " bytes, and the file holds " +
                      std::to_string(after) + " after it");
    // OpenEXR makes a channel list of far more memory than its bytes: one
    // larger than any of kMaxChannels channels is refused unread.
    if (type == Imf::ChannelListAttribute::staticTypeName() &&
        size > kMaxChannels * kLargestChannelBytes + 1)
        throw refusal(attribute + " claims " + std::to_string(size) + " bytes, which hold " +
                      moreChannelsThanTaken());
    const std::unique_ptr<Imf::Attribute> value(Imf::Attribute::knownType(type.c_str())
                                                    ? Imf::Attribute::newAttribute(type.c_str())
                                                    : new Imf::OpaqueAttribute(type.c_str()));
    ValueStream stream(file, size);
    try {
        value->readValueFrom(stream, size, version);
    } catch (const std::exception &e) {
        if (stream.wentPast())
            throw refusal(attribute + " goes on past the " + std::to_string(size) + " bytes it claims");
        throw refusal(attribute + ": " + e.what());
    }
    if (stream.left() != 0)
        throw refusal(attribute + " ends after " + std::to_string(size - stream.left()) + " of the " +
                      std::to_string(size) + " bytes it claims");
    countChannels(*value, channels);
}

} // namespace

void checkAttributeSizes(Imf::IStream &file, std::uintmax_t fileSize)
{
    // OpenEXR knows the types of its attributes only once they are
    // registered, which making a header does first; until then it would read
    // each value as opaque bytes of its size.
    Imf::staticInitialize();
    // Only the framing is walked here, as the reader of whole files walks
    // it: the magic number and version, then each attribute's name, type
    // and size, read with OpenEXR's own routines; every value is OpenEXR's
    // to read.
    char magic[4];
    int version = 0;
    try {
        Imf::Xdr::read<Imf::StreamIO>(file, magic, sizeof magic);
        if (!Imf::isImfMagic(magic))
            return;
        Imf::Xdr::read<Imf::StreamIO>(file, version);
        // Each header ends with an empty name; a multipart file's headers
        // end with an empty header.
        int attributes = 0;
        int channels = 0;
        for (bool more = true; more;) {
            bool empty = true;
            for (std::string name = readName(file); !name.empty(); name = readName(file)) {
                if (++attributes > kMaxHeaderAttributes)
                    throw refusal("more than " + std::to_string(kMaxHeaderAttributes) + " attributes");
                checkAttribute(file, name, fileSize, version, channels);
                empty = false;
            }
            more = Imf::isMultiPart(version) && !empty;
        }
    } catch (const Iex::BaseExc &e) {
        // The file ends, or cannot be read, within the header.
        throw refusal(e.what());
    }
}
