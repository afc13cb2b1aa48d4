#include "scene_graph_choice.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Api = SceneGraphChoice::Api;
using Choice = SceneGraphChoice::Choice;

struct ChoiceCase
{
    const char *userBackend;
    const char *userRenderLoop;
    const char *renderer;
    Choice expected;
};

class SceneGraphChoiceTest : public testing::TestWithParam<ChoiceCase>
{
};

TEST_P(SceneGraphChoiceTest, choose_environmentAndRenderer_givesTheSceneAndItsLoop)
{
    const ChoiceCase &c = GetParam();
    const Choice choice = SceneGraphChoice::choose(QString::fromLatin1(c.userBackend),
        QString::fromLatin1(c.userRenderLoop), QString::fromLatin1(c.renderer));
    EXPECT_EQ(choice.api, c.expected.api)
        << "QT_QUICK_BACKEND=" << c.userBackend << ", renderer " << c.renderer;
    EXPECT_EQ(choice.threadedLoop, c.expected.threadedLoop)
        << "QSG_RENDER_LOOP=" << c.userRenderLoop << ", renderer " << c.renderer;
    EXPECT_EQ(choice.softwareWebGl, c.expected.softwareWebGl)
        << "QT_QUICK_BACKEND=" << c.userBackend << ", renderer " << c.renderer;
}

constexpr Choice kSoftware {.api = Api::Software, .threadedLoop = true, .softwareWebGl = true};
constexpr Choice kSoftwareOnUsersLoop {.api = Api::Software, .threadedLoop = false, .softwareWebGl = true};
constexpr Choice kSoftwareWithoutOpenGl {.api = Api::Software, .threadedLoop = true, .softwareWebGl = false};
constexpr Choice kOpenGl {.api = Api::OpenGL};
constexpr Choice kUsers {};
constexpr Choice kUsersSoftware {.softwareWebGl = true};

INSTANTIATE_TEST_SUITE_P(Renderers, SceneGraphChoiceTest,
    testing::Values(
        // Mesa's software rasterisers, as they name themselves, in any case.
        ChoiceCase {"", "", "llvmpipe (LLVM 15.0.6, 256 bits)", kSoftware},
        ChoiceCase {"", "", "softpipe", kSoftware}, ChoiceCase {"", "", "Software Rasterizer", kSoftware},
        ChoiceCase {"", "", "Mesa swrast", kSoftware}, ChoiceCase {"", "", "LLVMPIPE", kSoftware},
        // No OpenGL at all: only the software renderer can draw, and WebEngine has no WebGL.
        ChoiceCase {"", "", "", kSoftwareWithoutOpenGl},
        // The user's render loop stays.
        ChoiceCase {"", "basic", "llvmpipe (LLVM 15.0.6, 256 bits)", kSoftwareOnUsersLoop},
        // Graphics cards, whose names share words with the rasterisers' (LLVM, Mesa) but no name.
        ChoiceCase {"", "", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", kOpenGl},
        ChoiceCase {"", "", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", kOpenGl},
        ChoiceCase {"", "", "NVIDIA GeForce GTX 1650/PCIe/SSE2", kOpenGl},
        ChoiceCase {"", "", "Apple M1", kOpenGl},
        // OpenGL leaves the render loop to Qt, whatever the user set.
        ChoiceCase {"", "basic", "Apple M1", kOpenGl},
        // The user's scene graph wins over either, and its loop is the user's; on the user's
        // software renderer WebEngine still gets WebGL.
        ChoiceCase {"software", "", "NVIDIA GeForce GTX 1650/PCIe/SSE2", kUsersSoftware},
        ChoiceCase {"software", "", "", kUsers},
        ChoiceCase {"rhi", "", "llvmpipe (LLVM 15.0.6, 256 bits)", kUsers},
        ChoiceCase {"opengl", "threaded", "", kUsers}));

} // namespace

namespace {

using Machine = SceneGraphChoice::Machine;

struct EarlyCase
{
    const char *userBackend;
    const char *userRenderLoop;
    Machine machine;
    /// Nothing: the renderer is to be read from the shared context.
    std::optional<Choice> expected;
};

class SceneGraphChoiceBeforeApplicationTest : public testing::TestWithParam<EarlyCase>
{
};

TEST_P(SceneGraphChoiceBeforeApplicationTest, chooseBeforeApplication_machine_choosesOnlyWithoutACard)
{
    const EarlyCase &c = GetParam();
    const std::optional<Choice> choice = SceneGraphChoice::chooseBeforeApplication(
        QString::fromLatin1(c.userBackend), QString::fromLatin1(c.userRenderLoop), c.machine);
    ASSERT_EQ(choice.has_value(), c.expected.has_value())
        << "QT_QUICK_BACKEND=" << c.userBackend << ", render node " << c.machine.renderNode
        << ", NVIDIA node " << c.machine.nvidiaNode << ", LIBGL_ALWAYS_SOFTWARE "
        << c.machine.softwareGlForced;
    if (choice) {
        EXPECT_EQ(choice->api, c.expected->api);
        EXPECT_EQ(choice->threadedLoop, c.expected->threadedLoop) << "QSG_RENDER_LOOP=" << c.userRenderLoop;
        EXPECT_EQ(choice->softwareWebGl, c.expected->softwareWebGl);
    }
}

constexpr Machine kNoCard {.listsDevices = true};
constexpr Machine kMesaCard {.listsDevices = true, .renderNode = true};
constexpr Machine kNvidiaCard {.listsDevices = true, .nvidiaNode = true};
constexpr Machine kCardForcedToSoftware {.listsDevices = true, .renderNode = true, .softwareGlForced = true};
// A platform whose graphics devices are no device nodes (macOS, Windows) shows none of them.
constexpr Machine kNoDeviceNodes {};

INSTANTIATE_TEST_SUITE_P(Machines, SceneGraphChoiceBeforeApplicationTest,
    testing::Values(
        // No card: the same software scene a rasteriser's renderer string gives, with WebGL on it.
        EarlyCase {"", "", kNoCard, kSoftware}, EarlyCase {"", "basic", kNoCard, kSoftwareOnUsersLoop},
        EarlyCase {"", "", kCardForcedToSoftware, kSoftware},
        // A card, or a platform that cannot tell: its renderer decides.
        EarlyCase {"", "", kMesaCard, std::nullopt}, EarlyCase {"", "", kNvidiaCard, std::nullopt},
        EarlyCase {"", "", kNoDeviceNodes, std::nullopt},
        // The user's scene graph wins, and its WebGL is read from the renderer as before.
        EarlyCase {"software", "", kNoCard, std::nullopt}, EarlyCase {"rhi", "", kNoCard, std::nullopt},
        EarlyCase {"opengl", "", kCardForcedToSoftware, std::nullopt}));

TEST(SceneGraphChoiceMesaFlagTest, mesaFlagSet_readsTheVariableAsMesaDoes)
{
    for (const char *on : {"1", "true", "TRUE", "y", "Yes"})
        EXPECT_TRUE(SceneGraphChoice::mesaFlagSet(QString::fromLatin1(on))) << on;
    for (const char *off : {"", "0", "false", "no", "2", "on"})
        EXPECT_FALSE(SceneGraphChoice::mesaFlagSet(QString::fromLatin1(off))) << off;
}

} // namespace
