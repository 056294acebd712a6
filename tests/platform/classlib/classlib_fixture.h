// A fresh headless session for each test of the class library objects.
#pragma once

#include "platform/classlib/window.h"
#include "platform/headless/headless.h"
#include "platform/user/internals.h"

#include <gtest/gtest.h>

namespace classlib_test {

class ClasslibTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::headless::Install();
        platform::headless::Reset();
    }
    void TearDown() override { platform::headless::Reset(); }

    // Dispatches what is waiting, input included, until nothing is.
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
};

} // namespace classlib_test
