/*
 * Declares the parameter suite table and the string keys used to define parameters and clips, to
 * read change notifications and to address host extensions. During description paramDefine creates
 * a parameter and returns a property set to fill with the kOfxParamProp keys. On an instance,
 * paramGetHandle finds the parameter by name, and the value functions read or write it.
 * Instance-changed actions report what changed through kOfxPropType, kOfxPropName, kOfxPropTime
 * and kOfxPropChangeReason in inArgs.
 */
#pragma once

// The OpenFX parameter suite and the parameter, clip and instance strings
// this plug-in exchanges with hosts (API 1.5, x86-64).

#include "ofx/OfxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OfxRangeD {
    double min, max;
} OfxRangeD;

// Value getters take pointers (double *, int * for boolean and choice,
// char ** for string); setters take the values themselves.
typedef struct OfxParameterSuiteV1 {
    OfxStatus (*paramDefine)(OfxParamSetHandle paramSet, const char *paramType, const char *name,
                             OfxPropertySetHandle *propertySet);
    OfxStatus (*paramGetHandle)(OfxParamSetHandle paramSet, const char *name, OfxParamHandle *param,
                                OfxPropertySetHandle *propertySet);
    OfxStatus (*paramSetGetPropertySet)(OfxParamSetHandle paramSet, OfxPropertySetHandle *propHandle);
    OfxStatus (*paramGetPropertySet)(OfxParamHandle param, OfxPropertySetHandle *propHandle);
    OfxStatus (*paramGetValue)(OfxParamHandle paramHandle, ...);
    OfxStatus (*paramGetValueAtTime)(OfxParamHandle paramHandle, OfxTime time, ...);
    OfxStatus (*paramGetDerivative)(OfxParamHandle paramHandle, OfxTime time, ...);
    OfxStatus (*paramGetIntegral)(OfxParamHandle paramHandle, OfxTime time1, OfxTime time2, ...);
    // Values travel through the ellipsis, where a bool or float is promoted, so passing int or
    // double matches what the host reads back.
    OfxStatus (*paramSetValue)(OfxParamHandle paramHandle, ...);
    OfxStatus (*paramSetValueAtTime)(OfxParamHandle paramHandle, OfxTime time, ...);
    OfxStatus (*paramGetNumKeys)(OfxParamHandle paramHandle, unsigned int *numberOfKeys);
    OfxStatus (*paramGetKeyTime)(OfxParamHandle paramHandle, unsigned int nthKey, OfxTime *time);
    // direction -1, 0 or 1 asks for the key before time, at time or after it.
    OfxStatus (*paramGetKeyIndex)(OfxParamHandle paramHandle, OfxTime time, int direction, int *index);
    OfxStatus (*paramDeleteKey)(OfxParamHandle paramHandle, OfxTime time);
    OfxStatus (*paramDeleteAllKeys)(OfxParamHandle paramHandle);
    OfxStatus (*paramCopy)(OfxParamHandle paramTo, OfxParamHandle paramFrom, OfxTime dstOffset,
                           const OfxRangeD *frameRange);
    // Wrap several setter calls so the host treats them as one edit; each begin needs a matching
    // end.
    OfxStatus (*paramEditBegin)(OfxParamSetHandle paramSet, const char *name);
    OfxStatus (*paramEditEnd)(OfxParamSetHandle paramSet);
} OfxParameterSuiteV1;

#ifdef __cplusplus
}
#endif

// Instance actions.
#define kOfxActionSyncPrivateData "OfxActionSyncPrivateData"
#define kOfxActionInstanceChanged "OfxActionInstanceChanged"
#define kOfxActionBeginInstanceChanged "OfxActionBeginInstanceChanged"
#define kOfxActionEndInstanceChanged "OfxActionEndInstanceChanged"
#define kOfxImageEffectActionIsIdentity "OfxImageEffectActionIsIdentity"

// Object and change properties.
#define kOfxPropType "OfxPropType"
// Same text as in OfxImage.h: an identical redefinition is accepted, but changing only one copy
// makes the two conflict.
#define kOfxPropTime "OfxPropTime"
// A pointer slot on the instance's properties, where per-instance data is stored and read back
// with the pointer functions.
#define kOfxPropInstanceData "OfxPropInstanceData"
// Holds kOfxChangeUserEdited, kOfxChangePluginEdited or kOfxChangeTime.
#define kOfxPropChangeReason "OfxPropChangeReason"
#define kOfxImageEffectPropRenderScale "OfxImageEffectPropRenderScale"
#define kOfxTypeParameter "OfxTypeParameter"
#define kOfxTypeClip "OfxTypeClip"
#define kOfxTypeImageEffectInstance "OfxTypeImageEffectInstance"
#define kOfxChangeUserEdited "OfxChangeUserEdited"
#define kOfxChangePluginEdited "OfxChangePluginEdited"
#define kOfxChangeTime "OfxChangeTime"

// Clip properties.
#define kOfxImageEffectOutputClipName "Output"
#define kOfxImageEffectSimpleSourceClipName "Source"
#define kOfxImageEffectPropSupportedComponents "OfxImageEffectPropSupportedComponents"
#define kOfxImageClipPropIsMask "OfxImageClipPropIsMask"
// These three component names also repeat OfxImage.h's, under the same rule.
#define kOfxImageComponentNone "OfxImageComponentNone"
#define kOfxImageComponentRGBA "OfxImageComponentRGBA"
#define kOfxImageComponentAlpha "OfxImageComponentAlpha"

// Parameter types.
#define kOfxParamTypeDouble "OfxParamTypeDouble"
#define kOfxParamTypeBoolean "OfxParamTypeBoolean"
#define kOfxParamTypeChoice "OfxParamTypeChoice"
#define kOfxParamTypeString "OfxParamTypeString"
#define kOfxParamTypeGroup "OfxParamTypeGroup"
#define kOfxParamTypePushButton "OfxParamTypePushButton"

// Parameter properties.
#define kOfxParamPropType "OfxParamPropType"
#define kOfxParamPropScriptName "OfxParamPropScriptName"
#define kOfxParamPropHint "OfxParamPropHint"
#define kOfxParamPropParent "OfxParamPropParent"
#define kOfxParamPropEnabled "OfxParamPropEnabled"
#define kOfxParamPropSecret "OfxParamPropSecret"
#define kOfxParamPropDefault "OfxParamPropDefault"
#define kOfxParamPropMin "OfxParamPropMin"
#define kOfxParamPropMax "OfxParamPropMax"
#define kOfxParamPropDisplayMin "OfxParamPropDisplayMin"
#define kOfxParamPropDisplayMax "OfxParamPropDisplayMax"
#define kOfxParamPropIncrement "OfxParamPropIncrement"
#define kOfxParamPropDoubleType "OfxParamPropDoubleType"
#define kOfxParamDoubleTypePlain "OfxParamDoubleTypePlain"
#define kOfxParamDoubleTypeScale "OfxParamDoubleTypeScale"
#define kOfxParamPropAnimates "OfxParamPropAnimates"
// The key is spelled Persistant; property names only match as exact strings.
#define kOfxParamPropPersistant "OfxParamPropPersistant"
#define kOfxParamPropEvaluateOnChange "OfxParamPropEvaluateOnChange"
// Multi-valued, one string per option; a choice value is a 0-based index into this list.
#define kOfxParamPropChoiceOption "OfxParamPropChoiceOption"
#define kOfxParamPropGroupOpen "OfxParamPropGroupOpen"

// Host extensions, spelled as their maker documents them.
#define kFilmLightParamPropMainThreadAction "uk.ltd.filmlight:OfxParamPropMainThreadAction"
// Extension keys of one host: one joins its prefix with a colon, the other with a dot, and each
// must stay exactly as written.
#define kFilmLightImageEffectPropSupportedColourSpaces "uk.ltd.filmlight.OfxImageEffectPropSupportedColourSpaces"
