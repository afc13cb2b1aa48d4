/*
 * Checks that libmpv, loaded at run time, is shared by all threads, and that a failed load leaves
 * a null function table and a text saying why.
 */
#include "core/media/mpv_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace tolvex::media {
namespace {

TEST(MpvLibrary, instance_firstCallsOnManyThreads_loadOnceAndAnswerAlike)
{
    // Each thread writes its own slot and is joined before the slots are read, so the array needs
    // no lock.
    std::array<const MpvLibrary *, 8> seen {};
    std::array<std::thread, 8> callers;
    for (std::size_t i = 0; i < callers.size(); ++i)
        callers[i] = std::thread([&seen, i] { seen[i] = &MpvLibrary::instance(); });
    for (std::thread &caller : callers)
        caller.join();
    for (const MpvLibrary *library : seen)
        EXPECT_EQ(library, seen.front());
    ASSERT_NE(seen.front()->functions(), nullptr) << qPrintable(seen.front()->errorString());
    EXPECT_EQ(seen.front()->errorString(), QString());
    // libmpv keeps the major version in the upper 16 bits, so a library with another minor version
    // still passes.
    EXPECT_EQ(mpv().clientApiVersion() >> 16, MPV_CLIENT_API_VERSION >> 16);
}

TEST(MpvLibrary, load_missingLibrary_hasNoFunctionsAndSaysWhy)
{
    const MpvLibrary library(QStringLiteral("tolvex-no-such-player"), 2);
    EXPECT_EQ(library.functions(), nullptr);
    EXPECT_THAT(library.errorString().toStdString(), ::testing::HasSubstr("cannot be loaded"));
}

TEST(MpvLibrary, load_libraryWithoutPlayerFunctions_namesTheFirstMissing)
{
    // Any shared library that is not libmpv: the C library loads, but has no player functions.
    const MpvLibrary library(QStringLiteral("c"), 6);
    // Opening the file is not enough: one absent function leaves the whole table null.
    EXPECT_EQ(library.functions(), nullptr);
    EXPECT_THAT(library.errorString().toStdString(), ::testing::HasSubstr("lacks mpv_client_api_version"));
}

} // namespace
} // namespace tolvex::media
