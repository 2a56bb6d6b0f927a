#pragma once

// One saved look: its metadata, its grading parameter set, an optional album
// cover and up to two compressed LUTs. On disk it is an x01Doc XML file whose
// elements follow the field table of X01DocFields.h.

#include "Shared/LazyField.h"
#include "Shared/SFParams.h"
#include "Shared/X01CompressedLUT.h"
#include "Shared/X01DocIntent.h"
#include "Shared/X01Ref.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vexa {

class X01Doc {
public:
    bool isLutLook = false;
    bool isInLibrary = false;
    std::optional<std::filesystem::path> filePath;
    std::string name = "Untitled Show Look";
    std::string uid;
    std::optional<std::string> hostInfo;
    X01DocIntent intent = X01DocIntent::Grade;
    bool arw = false;
    std::optional<bool> isFav;
    std::optional<bool> isLocked;
    std::optional<bool> isImported;
    std::optional<bool> projectVisibleToOther;
    std::optional<float> sfBlend;
    std::string note;
    std::vector<std::string> tags;
    std::vector<std::string> categories;
    std::optional<std::string> library;
    std::optional<std::string> projectOwner;
    std::optional<std::string> projectName;
    bool mwsf = false; // the parameter set alone gives the look
    bool changed = false;
    std::optional<std::vector<std::uint8_t>> albumCover;
    lazy_field<X01CompressedLUT> lut;
    lazy_field<X01CompressedLUT> preProcessLut;
    SFParams params;
    std::optional<std::string> reference;
    std::optional<X01Ref> referenceData; // never read from or written to the file

    // When set, every document printed afterwards takes it as its hostInfo.
    // Set it before documents are printed on other threads. Never destroyed:
    // a plug-in's host may export a look while it exits.
    static std::optional<std::string> &exportHostInfoString;

    // A fresh uid, every other member at its default.
    X01Doc();

    // Same content under a new uid, detached from its file, marked changed.
    X01Doc copy() const;

    const SFParams &sfParams() const { return params; }
    // Replaces the set, and marks the document changed, only when some member
    // differs (a NaN always does).
    void setSFParams(const SFParams &newParams);

    // Looks only at a pre-process LUT already held; nothing is loaded.
    bool isDefinitelyIdentity() const;
    // Over the look's content: uid, host, intent, flags, blend, project name
    // and LUTs do not take part.
    std::uint64_t hash() const;

    bool isFavourite() const { return isFav.value_or(false); }
    bool isLockedOrNot() const { return isLocked.value_or(false); }
    bool isImportedOrNot() const { return isImported.value_or(false); }
    void setFavourite(bool favourite) { isFav = favourite; }

    const std::optional<std::vector<std::uint8_t>> &albumCoverImageData() const { return albumCover; }
    std::optional<std::vector<std::uint8_t>> &albumCoverImageData() { return albumCover; }
    void setAlbumCoverData(const std::optional<std::vector<std::uint8_t>> &data) { albumCover = data; }

    const std::optional<std::string> &refDataAsString() const { return reference; }
    std::optional<std::string> &refDataAsString() { return reference; }
    const std::optional<X01Ref> &refData() const { return referenceData; }
    std::optional<X01Ref> &refData() { return referenceData; }
    bool hasReference() const { return reference.has_value(); }

    // Load the LUT from filePath on first use. A LUT element that does not
    // parse raises its tinyxml2::XMLError code, once.
    std::optional<X01CompressedLUT> &compressedLUT();
    std::optional<X01CompressedLUT> &compressedPreProcessLUT();

    // Tags and categories as one comma-separated text: pieces are trimmed and
    // sorted case-insensitively; a different list marks the document changed.
    void setTagsFromTokenString(const std::string &text);
    void setCategoriesFromTokenString(const std::string &text);
    std::string tagsAsTokenString() const;
    std::string categoriesAsTokenString() const;
    // "<X01Doc uid (name) 0>" for logs; the digit is isInLibrary.
    std::string description() const;

    // The document, or the name of what went wrong. With lazy set, the LUTs
    // wait in the file until first use. isInLibrary tells whether path lies
    // strictly below libraryRoot; both must exist (std::filesystem errors
    // reach the caller).
    static std::variant<X01Doc, std::string> fromFile(const std::filesystem::path &path,
                                                      const std::filesystem::path &libraryRoot, bool lazy);
    // Reads everything, LUTs included; failures are logged.
    static std::optional<X01Doc> fromData(const char *data, std::size_t length);

    // Puts the document at path once it is written whole; std::system_error
    // when it cannot be created, written or closed, the path left as it was.
    void exportToFile(const std::filesystem::path &path);
    std::string exportToString();
};

} // namespace vexa
