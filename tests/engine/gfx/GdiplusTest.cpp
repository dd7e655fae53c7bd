/*
 * Starts and stops GDI+ through the global g_Gdiplus, whose m_token is nonzero while it runs, and
 * looks up the names of status codes.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/Gdiplus.h"

namespace {

TEST(Gdiplus, StartsOnceUntilShutDown)
{
    EXPECT_TRUE(InitGdiplus());
    EXPECT_NE(g_Gdiplus.m_token, 0u);
    EXPECT_FALSE(InitGdiplus()) << "already started";
    ShutdownGdiplus();
    EXPECT_EQ(g_Gdiplus.m_token, 0u);
    ShutdownGdiplus(); // a second stop does nothing
    EXPECT_TRUE(InitGdiplus());
    // Leaves GDI+ stopped, because g_Gdiplus outlives this test.
    ShutdownGdiplus();
}

TEST(Gdiplus, StatusNames)
{
    // 22 and -1 check the fallback on both sides of the named codes.
    struct Case {
        int status;
        const char* name;
    } cases[] = {{0, "Ok"},
                 {2, "Invalid Parameter"},
                 {14, "Font Family Not Found"},
                 {18, "Gdiplus Not Initialized"},
                 {21, "Profile Not Found"},
                 {22, "Unknown Status"},
                 {-1, "Unknown Status"}};
    for (const Case& c : cases)
        EXPECT_STREQ(GetGdiplusStatusName(c.status), c.name) << c.status;
}

} // namespace
