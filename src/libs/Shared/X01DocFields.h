/*
 * Describes every element of a look document as a tag paired with an accessor that returns a
 * reference to the X01Doc member it fills, and gathers these descriptors into one compile-time
 * tuple. Each descriptor is typed by its member, so code that walks the tuple through forEachField
 * can pick a reader or writer per member type by overloading, with no runtime dispatch.
 * Descriptors that are also needed on their own, such as the two LUTs, are kept as named static
 * members and placed at the end of the tuple.
 */
#pragma once

// The one ordered table of the 83 elements of an x01Doc file. The reader and
// the writer both walk it; the type of each descriptor's member selects how
// its text is read and written.

#include "Shared/X01Doc.h"

#include <tuple>
#include <type_traits>

namespace vexa {

// T is the member type itself, without reference. The accessor is a plain function pointer, so
// only captureless lambdas convert to it, and a descriptor carries no state beyond its tag.
template <typename T>
struct field {
    const char *tag;
    // Returns a reference into the given document, so the reader writes straight into the member
    // and no copy is made on either side.
    T &(*accessor)(X01Doc &);
};

namespace internal {

// Member is deduced from what the lambda returns for an X01Doc&; for example, a lambda returning
// d.params.sat as float& gives field<float>. The lambdas in the table are declared with -> auto&
// for this reason. A lambda returning by value would deduce a non-reference type, and its
// conversion to the T& function pointer would not compile.
template <typename Accessor>
constexpr auto makeField(const char *tag, Accessor accessor)
{
    using Member = std::remove_reference_t<std::invoke_result_t<Accessor, X01Doc &>>;
    // The captureless lambda converts implicitly to the function pointer here. That conversion is
    // usable in constant expressions, which lets every descriptor and the whole table be
    // constexpr.
    return field<Member>{tag, accessor};
}

struct Parser {
    // These named descriptors serve both inside the table and on their own. The lazy loader uses
    // the two LUT ones to read a single element by tag and accessor without walking the whole
    // table.
    static constexpr auto album_cover_field = makeField("XAK2", [](X01Doc &d) -> auto & { return d.albumCover; });
    // XPLK3 and XLK3 fill lazy_field members. This is the type readFields tests to skip them when
    // a read is lazy.
    static constexpr auto pplut_field = makeField("XPLK3", [](X01Doc &d) -> auto & { return d.preProcessLut; });
    static constexpr auto lut_field = makeField("XLK3", [](X01Doc &d) -> auto & { return d.lut; });
    static constexpr auto is_fav_field = makeField("FAV", [](X01Doc &d) -> auto & { return d.isFav; });
    static constexpr auto is_locked_field = makeField("LOCKED", [](X01Doc &d) -> auto & { return d.isLocked; });
    static constexpr auto is_imported_field = makeField("IMPORTED", [](X01Doc &d) -> auto & { return d.isImported; });
    static constexpr auto library_field = makeField("LIB", [](X01Doc &d) -> auto & { return d.library; });
    // An optional float, so its readValue overload never fails the read.
    static constexpr auto sf_blend_field = makeField("SF_BLEND", [](X01Doc &d) -> auto & { return d.sfBlend; });
    static constexpr auto project_owner_field = makeField("PROJ", [](X01Doc &d) -> auto & { return d.projectOwner; });
    static constexpr auto project_name_field = makeField("PROJ_N", [](X01Doc &d) -> auto & { return d.projectName; });
    static constexpr auto project_visible_to_other_field =
        makeField("VISTOALL", [](X01Doc &d) -> auto & { return d.projectVisibleToOther; });
    // XREF fills the reference text only; referenceData has no descriptor, so no walk of this
    // table touches it.
    static constexpr auto reference_field = makeField("XREF", [](X01Doc &d) -> auto & { return d.reference; });

    // The reader visits entries in this order, so when one throws, every entry before it has
    // already been filled. Tags map to members only through their accessors: for example, OFF_RGB
    // fills params.cdl.plValue.luma and OFF_RGB_F fills params.exposureFlag, so a tag's text is no
    // guide to its member. The first 71 entries are written inline, and the last 12 reuse the
    // named descriptors above.
    static constexpr auto xml_fields = std::make_tuple(
        makeField("MWSF", [](X01Doc &d) -> auto & { return d.mwsf; }),
        makeField("NAME", [](X01Doc &d) -> auto & { return d.name; }),
        makeField("UID", [](X01Doc &d) -> auto & { return d.uid; }),
        makeField("HOST", [](X01Doc &d) -> auto & { return d.hostInfo; }),
        makeField("ARW", [](X01Doc &d) -> auto & { return d.arw; }),
        makeField("NOTE", [](X01Doc &d) -> auto & { return d.note; }),
        makeField("INTENT", [](X01Doc &d) -> auto & { return d.intent; }),
        makeField("TAGS", [](X01Doc &d) -> auto & { return d.tags; }),
        makeField("CATS", [](X01Doc &d) -> auto & { return d.categories; }),
        makeField("PRPR_F", [](X01Doc &d) -> auto & { return d.params.preProcessFlag; }),
        makeField("PRPR_M", [](X01Doc &d) -> auto & { return d.params.preProcessMix; }),
        makeField("CRNCH_F", [](X01Doc &d) -> auto & { return d.params.crunchFlag; }),
        makeField("CRNCH", [](X01Doc &d) -> auto & { return d.params.crunchAmount; }),
        makeField("MOD_F", [](X01Doc &d) -> auto & { return d.params.modifiersFlag; }),
        makeField("OFF_R", [](X01Doc &d) -> auto & { return d.params.cdl.plValue.rgb.x; }),
        makeField("OFF_G", [](X01Doc &d) -> auto & { return d.params.cdl.plValue.rgb.y; }),
        makeField("OFF_B", [](X01Doc &d) -> auto & { return d.params.cdl.plValue.rgb.z; }),
        makeField("OFF_C", [](X01Doc &d) -> auto & { return d.params.cdl.plValue.cmy.x; }),
        makeField("OFF_M", [](X01Doc &d) -> auto & { return d.params.cdl.plValue.cmy.y; }),
        makeField("OFF_Y", [](X01Doc &d) -> auto & { return d.params.cdl.plValue.cmy.z; }),
        makeField("LIFT_MASTER", [](X01Doc &d) -> auto & { return d.params.liftMaster; }),
        makeField("LIFT_R", [](X01Doc &d) -> auto & { return d.params.liftOffsets.rgb.x; }),
        makeField("LIFT_G", [](X01Doc &d) -> auto & { return d.params.liftOffsets.rgb.y; }),
        makeField("LIFT_B", [](X01Doc &d) -> auto & { return d.params.liftOffsets.rgb.z; }),
        makeField("LIFT_C", [](X01Doc &d) -> auto & { return d.params.liftOffsets.cmy.x; }),
        makeField("LIFT_M", [](X01Doc &d) -> auto & { return d.params.liftOffsets.cmy.y; }),
        makeField("LIFT_Y", [](X01Doc &d) -> auto & { return d.params.liftOffsets.cmy.z; }),
        makeField("GAMMA_MASTER", [](X01Doc &d) -> auto & { return d.params.gammaMaster; }),
        makeField("GAMMA_R", [](X01Doc &d) -> auto & { return d.params.gammaOffsets.rgb.x; }),
        makeField("GAMMA_G", [](X01Doc &d) -> auto & { return d.params.gammaOffsets.rgb.y; }),
        makeField("GAMMA_B", [](X01Doc &d) -> auto & { return d.params.gammaOffsets.rgb.z; }),
        makeField("GAMMA_C", [](X01Doc &d) -> auto & { return d.params.gammaOffsets.cmy.x; }),
        makeField("GAMMA_M", [](X01Doc &d) -> auto & { return d.params.gammaOffsets.cmy.y; }),
        makeField("GAMMA_Y", [](X01Doc &d) -> auto & { return d.params.gammaOffsets.cmy.z; }),
        makeField("GAIN_MASTER", [](X01Doc &d) -> auto & { return d.params.gainMaster; }),
        makeField("GAIN_R", [](X01Doc &d) -> auto & { return d.params.gainOffsets.rgb.x; }),
        makeField("GAIN_G", [](X01Doc &d) -> auto & { return d.params.gainOffsets.rgb.y; }),
        makeField("GAIN_B", [](X01Doc &d) -> auto & { return d.params.gainOffsets.rgb.z; }),
        makeField("GAIN_C", [](X01Doc &d) -> auto & { return d.params.gainOffsets.cmy.x; }),
        makeField("GAIN_M", [](X01Doc &d) -> auto & { return d.params.gainOffsets.cmy.y; }),
        makeField("GAIN_Y", [](X01Doc &d) -> auto & { return d.params.gainOffsets.cmy.z; }),
        makeField("OFF_RGB_F", [](X01Doc &d) -> auto & { return d.params.exposureFlag; }),
        makeField("OFF_RGB", [](X01Doc &d) -> auto & { return d.params.cdl.plValue.luma; }),
        makeField("CONTRAST_F", [](X01Doc &d) -> auto & { return d.params.contrastFlag; }),
        makeField("CONTRAST", [](X01Doc &d) -> auto & { return d.params.cdl.contrast; }),
        makeField("PIVOT", [](X01Doc &d) -> auto & { return d.params.cdl.pivot; }),
        makeField("PIVOT_F", [](X01Doc &d) -> auto & { return d.params.pivotFlag; }),
        makeField("TMP_F", [](X01Doc &d) -> auto & { return d.params.tempFlag; }),
        makeField("TMP", [](X01Doc &d) -> auto & { return d.params.temp; }),
        makeField("PP_F", [](X01Doc &d) -> auto & { return d.params.pushPullFlag; }),
        makeField("PP", [](X01Doc &d) -> auto & { return d.params.pushPull; }),
        makeField("SUB_F", [](X01Doc &d) -> auto & { return d.params.subtractiveFlag; }),
        makeField("SUB_C", [](X01Doc &d) -> auto & { return d.params.subtractiveC; }),
        makeField("SUB_M", [](X01Doc &d) -> auto & { return d.params.subtractiveM; }),
        makeField("SUB_Y", [](X01Doc &d) -> auto & { return d.params.subtractiveY; }),
        makeField("SAT_F", [](X01Doc &d) -> auto & { return d.params.satFlag; }),
        makeField("SAT", [](X01Doc &d) -> auto & { return d.params.sat; }),
        makeField("N_F", [](X01Doc &d) -> auto & { return d.params.negativeFlag; }),
        makeField("N_G_N", [](X01Doc &d) -> auto & { return d.params.negativeGamutUID; }),
        makeField("N_G_M", [](X01Doc &d) -> auto & { return d.params.negativeGamutMix; }),
        makeField("P_C_F", [](X01Doc &d) -> auto & { return d.params.printContrastFlag; }),
        makeField("P_C_N", [](X01Doc &d) -> auto & { return d.params.printContrastUID; }),
        makeField("P_C_M", [](X01Doc &d) -> auto & { return d.params.printContrastMix; }),
        makeField("P_G_F", [](X01Doc &d) -> auto & { return d.params.printGamutFlag; }),
        makeField("P_G_N", [](X01Doc &d) -> auto & { return d.params.printGamutUID; }),
        makeField("P_G_M", [](X01Doc &d) -> auto & { return d.params.printGamutMix; }),
        makeField("PPR_F", [](X01Doc &d) -> auto & { return d.params.postProcessFlag; }),
        makeField("PPR_N", [](X01Doc &d) -> auto & { return d.params.postProcessUID; }),
        makeField("PPR_M", [](X01Doc &d) -> auto & { return d.params.postProcessMix; }),
        makeField("GLBL_F", [](X01Doc &d) -> auto & { return d.params.globalFlag; }),
        makeField("GLBL", [](X01Doc &d) -> auto & { return d.params.global; }),
        album_cover_field,
        pplut_field,
        lut_field,
        is_fav_field,
        is_locked_field,
        is_imported_field,
        library_field,
        sf_blend_field,
        project_owner_field,
        project_name_field,
        project_visible_to_other_field,
        reference_field);
};

// Pins the entry count, so adding or removing a descriptor fails to compile until this number
// changes with it.
static_assert(std::tuple_size_v<decltype(Parser::xml_fields)> == 83);

// Calls visit(descriptor) for every field in table order.
template <typename Visit>
void forEachField(Visit &&visit)
{
    // std::apply spreads the tuple into a parameter pack, and the comma fold calls visit once per
    // descriptor, left to right. Each call gets a different descriptor type, so visit must accept
    // all of them, as a generic lambda does.
    std::apply([&](const auto &...descriptor) { (visit(descriptor), ...); }, Parser::xml_fields);
}

} // namespace internal

} // namespace vexa
