// A host program's view: load the built library by its file name at run
// time, look both functions up by name and call them through plain C
// function pointers.  The answers must be bit-identical to the same code
// linked statically, which catches a wrong argument order, a wrong calling
// convention or a stale library file.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "vorquen.h"

namespace {

using ConvertFn = void (*)(std::int32_t, double, double, double*, double*);

class LoadedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = dlopen(VORQUEN_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (handle_) dlclose(handle_);
  }
  ConvertFn Find(const char* name) {
    void* sym = dlsym(handle_, name);
    ConvertFn fn = nullptr;
    std::memcpy(&fn, &sym, sizeof fn);
    return fn;
  }
  void* handle_ = nullptr;
};

TEST_F(LoadedLibrary, BothFunctionsFoundByNameInTheLibraryFile) {
  for (const char* name : {"vLBToXY", "vXYToLB"}) {
    void* sym = dlsym(handle_, name);
    ASSERT_NE(sym, nullptr) << name;
    Dl_info info;
    ASSERT_NE(dladdr(sym, &info), 0);
    EXPECT_NE(std::string(info.dli_fname).find("libVorquen.so"),
              std::string::npos)
        << name << " came from " << info.dli_fname;
  }
  // Internal names stay internal.
  for (const char* name : {"CoreLBToXY", "_ZN7vorquen10CoreLBToXYEddPdS0_",
                           "_ZN7vorquen10CoreXYToLBEiddPdS0_", "DllMain"}) {
    EXPECT_EQ(dlsym(handle_, name), nullptr) << name;
  }
}

TEST_F(LoadedLibrary, CallsMatchTheStaticallyLinkedCode) {
  const ConvertFn to_xy = Find("vLBToXY");
  const ConvertFn to_lb = Find("vXYToLB");
  ASSERT_NE(to_xy, nullptr);
  ASSERT_NE(to_lb, nullptr);
  const struct {
    std::int32_t zone;
    double L, B;
  } points[] = {
      // clang-format off
      {50,   118,    40},
      {31,   3,      0},
      {30,   -5.5,   -33.25},
      {60,   -179,   10},
      {7,    -143.2, 61.9},
      {44,   80.1,   84},
      {-5,   -211,   45.5},
      {1000, 5800,   -12},
      // clang-format on
  };
  for (const auto& p : points) {
    double x, y, xs, ys, L, B, Ls, Bs;
    to_xy(p.zone, p.L, p.B, &x, &y);
    vLBToXY(p.zone, p.L, p.B, &xs, &ys);
    EXPECT_EQ(x, xs) << p.zone << " " << p.L << " " << p.B;
    EXPECT_EQ(y, ys) << p.zone << " " << p.L << " " << p.B;
    to_lb(p.zone, x, y, &L, &B);
    vXYToLB(p.zone, x, y, &Ls, &Bs);
    EXPECT_EQ(L, Ls) << p.zone << " " << x << " " << y;
    EXPECT_EQ(B, Bs) << p.zone << " " << x << " " << y;
  }
  // The pair through the loaded library: zone 50, 118 E, 40 N, where PROJ's
  // exact transverse Mercator gives 4430086.4133 N, 20585396.0487 E (the
  // zone offset 20 in the millions), and back within 1e-7 degrees.
  double x, y, L, B;
  to_xy(50, 118, 40, &x, &y);
  EXPECT_NEAR(x, 4430086.4133, 2e-3);
  EXPECT_NEAR(y, 20585396.0487, 2e-3);
  to_lb(50, x, y, &L, &B);
  EXPECT_NEAR(L, 118, 1e-7);
  EXPECT_NEAR(B, 40, 1e-7);
}

}  // namespace
