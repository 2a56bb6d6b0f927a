/*
 * Checks that a default-initialised PluginParams sets every one of its members to an empty or zero
 * value. It breaks the object into its members and checks each one in turn.
 */
#include "sources/PluginParams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>

namespace {

// Default-initialised over garbage, so a member without its own initialiser
// keeps the garbage and fails. The binding also pins the member count.
TEST(PluginParams, EveryMemberOfANewSnapshotStartsEmptyOrZero)
{
    alignas(PluginParams) unsigned char storage[sizeof(PluginParams)];
    std::memset(storage, 0x5a, sizeof storage);
    // No parentheses after the type, so this is default-initialisation: a member without its own
    // initialiser keeps the fill bytes, whereas value-initialisation would zero them and hide the
    // gap.
    PluginParams *params = new (storage) PluginParams;

    // The binding compiles only when the names match the type's non-static data members exactly,
    // so adding or removing a member breaks the build until this list and the count below change.
    auto &[m01, m02, m03, m04, m05, m06, m07, m08, m09, m10, m11, m12, m13, m14, m15, m16, m17, m18,
           m19, m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36,
           m37, m38, m39, m40, m41, m42, m43, m44, m45, m46, m47, m48, m49, m50, m51, m52, m53, m54,
           m55, m56, m57, m58, m59, m60, m61, m62, m63, m64, m65, m66, m67, m68, m69, m70, m71, m72] = *params;
    // A tuple of references, so std::apply can walk the bound members in declaration order.
    const auto members = std::tie(m01, m02, m03, m04, m05, m06, m07, m08, m09, m10, m11, m12, m13, m14, m15,
                                  m16, m17, m18, m19, m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30,
                                  m31, m32, m33, m34, m35, m36, m37, m38, m39, m40, m41, m42, m43, m44, m45,
                                  m46, m47, m48, m49, m50, m51, m52, m53, m54, m55, m56, m57, m58, m59, m60,
                                  m61, m62, m63, m64, m65, m66, m67, m68, m69, m70, m71, m72);
    int index = 0;
    // The comma fold runs the inner lambda once per member, left to right, so index numbers the
    // members 1 to 72 in the failure messages.
    std::apply(
        [&](const auto &...member) {
            ((++index, [&] {
                 using T = std::remove_cvref_t<decltype(member)>;
                 if constexpr (std::is_same_v<T, bool>) {
                     // Read the byte: a garbage bool must not be loaded as a bool.
                     unsigned char byte;
                     std::memcpy(&byte, &member, 1);
                     EXPECT_EQ(byte, 0) << "member " << index;
                 } else {
                     // Every member type other than bool needs operator== and a value-initialised
                     // T{} to compare against.
                     EXPECT_EQ(member, T{}) << "member " << index;
                 }
             }()),
             ...);
        },
        members);
    // Confirms the fold visited every member.
    EXPECT_EQ(index, 72);
    // The object was built by placement new, so only its destructor runs; the stack buffer is not
    // freed.
    std::destroy_at(params);
}

} // namespace
