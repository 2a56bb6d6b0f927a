#pragma once

#include "DialogFixture.h"
#include "TempDir.h"

#include "tests/sources/InstanceFixture.h"

// A live instance of the effect whose buttons open the dialogs of the built
// bundle's dialog module, and a folder for what they write.
class InstanceWithDialogs : public InstanceTest
{
protected:
    void SetUp() override
    {
        InstanceTest::SetUp();
        useTheBuiltBundlesDialogs();
        create();
    }

    TempDir folder;
};
