/*
 * Implements the X01Doc members that need no file access: construction with a fresh uid, copying,
 * parameter-set updates, the identity test and the content hash. It also holds the process-wide
 * export host text. The hash starts from the parameter set's hash and folds in the text and list
 * members in a fixed order, so reordering the calls changes every result.
 */
#include "Shared/X01Doc.h"

#include "Shared/HashCombine.h"
#include "Util/NeverDestroyed.h"
#include "Util/UUID.h"

namespace vexa {

namespace {

// Stands for an absent optional text, so that absent and empty differ.
constexpr std::uint64_t kAbsentTextHash = 0xfffffffffffff2fbull;

void combineOptionalText(std::uint64_t &seed, const std::optional<std::string> &text)
{
    seed = combineHashes(seed, text ? hashOf(*text) : kAbsentTextHash);
}

// NeverDestroyed keeps the optional alive past static destruction, and constinit makes it ready
// before any dynamic initialisation can read it.
constinit NeverDestroyed<std::optional<std::string>> g_exportHostInfoString;
} // namespace

constinit std::optional<std::string> &X01Doc::exportHostInfoString = g_exportHostInfoString.get();

X01Doc::X01Doc() : uid(GenerateUUID()) {}

// The member-wise copy brings along the LUTs, album cover and referenceData. Because filePath is
// cleared, a LUT that was still unloaded can no longer be fetched lazily by the copy.
X01Doc X01Doc::copy() const
{
    X01Doc duplicate(*this);
    duplicate.uid = GenerateUUID();
    duplicate.filePath.reset();
    duplicate.isLutLook = false;
    duplicate.changed = true;
    duplicate.arw = true;
    return duplicate;
}

void X01Doc::setSFParams(const SFParams &newParams)
{
    // Comparing first keeps changed false when the same set is applied again.
    if (newParams == params)
        return;
    params = newParams;
    changed = true;
}

bool X01Doc::isDefinitelyIdentity() const
{
    return mwsf && !preProcessLut.value && params.isIdentity();
}

std::uint64_t X01Doc::hash() const
{
    std::uint64_t seed = params.hash();
    hash_combine(seed, name);
    hash_combine(seed, note);
    // Lists are folded element by element, so the same tags in another order hash differently.
    for (const std::string &tag : tags)
        hash_combine(seed, tag);
    for (const std::string &category : categories)
        hash_combine(seed, category);
    combineOptionalText(seed, library);
    combineOptionalText(seed, projectOwner);
    combineOptionalText(seed, reference);
    if (albumCover) {
        for (const std::uint8_t byte : *albumCover)
            hash_combine(seed, byte);
    }
    return seed;
}

} // namespace vexa
