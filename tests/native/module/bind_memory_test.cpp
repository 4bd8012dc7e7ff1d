// Running out of memory while making a result or an error is a MemoryError, never the end
// of the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/bind/error.hpp"
#include "module/bind/values.hpp"
#include "module/python_env.hpp"

namespace bind = korvane::module::bind;

namespace {

// Makes every allocation of the interpreter's object and memory domains fail while alive.
class NoMemory {
 public:
  // The real allocators are saved first so that the destructor can put them back. Only new blocks
  // fail: free stays real, and each domain gets its own, because objects made earlier may be
  // released meanwhile. The setter copies the struct, so one local can serve both domains.
  NoMemory() {
    PyMem_GetAllocator(PYMEM_DOMAIN_OBJ, &object_);
    PyMem_GetAllocator(PYMEM_DOMAIN_MEM, &memory_);
    PyMemAllocatorEx failing{nullptr, &fail_malloc, &fail_calloc, &fail_realloc, object_.free};
    PyMem_SetAllocator(PYMEM_DOMAIN_OBJ, &failing);
    failing.free = memory_.free;
    PyMem_SetAllocator(PYMEM_DOMAIN_MEM, &failing);
  }
  ~NoMemory() {
    PyMem_SetAllocator(PYMEM_DOMAIN_OBJ, &object_);
    PyMem_SetAllocator(PYMEM_DOMAIN_MEM, &memory_);
  }

 private:
  static void* fail_malloc(void*, size_t) { return nullptr; }
  static void* fail_calloc(void*, size_t, size_t) { return nullptr; }
  static void* fail_realloc(void*, void*, size_t) { return nullptr; }
  PyMemAllocatorEx object_{};
  PyMemAllocatorEx memory_{};
};

// The kind is tested first so that exception() is asked only of an error that already holds an
// exception object.
bool is_memory_error(const bind::PyError& error) {
  return error.kind() == bind::ExceptionKind::Raised &&
         PyErr_GivenExceptionMatches(error.exception(), PyExc_MemoryError);
}

TEST(BindMemory, ResultsThatCannotBeMadeAreMemoryErrors) {
  korvane::module::testing::ensure_python();
  const std::vector<std::string> texts = {"a fairly long text that needs an allocation",
                                          "and another one"};
  // The lambda limits the shortage to the conversion: its return value is built before no_memory
  // is destroyed, and the checks below run with working allocators again. The C++ strings are not
  // affected, since only the interpreter's domains fail.
  bind::PyResult list = [&] {
    NoMemory no_memory;
    return bind::to_python(texts);
  }();
  ASSERT_FALSE(list.ok());
  EXPECT_TRUE(is_memory_error(list.error()));

  bind::PyResult tuple = [&] {
    NoMemory no_memory;
    return bind::tuple(1.5, texts[0], bind::Vec3{1, 2, 3});
  }();
  ASSERT_FALSE(tuple.ok());
  EXPECT_TRUE(is_memory_error(tuple.error()));

  // No status is read from the constructor or from set; a failure on the way is kept and comes out
  // of result().
  bind::PyResult dict = [&] {
    NoMemory no_memory;
    bind::Dict d;
    d.set("portals", texts);
    return std::move(d).result();
  }();
  ASSERT_FALSE(dict.ok());
  EXPECT_TRUE(is_memory_error(dict.error()));
  // The failures were moved into the results, so none may still be pending in the interpreter.
  EXPECT_FALSE(PyErr_Occurred());
}

TEST(BindMemory, RaisingWithoutMemoryLeavesAMemoryError) {
  korvane::module::testing::ensure_python();
  // The error and its note are made while memory is available. Only raise() needs Python objects,
  // and when it cannot make them a MemoryError takes the place of the ValueError.
  bind::PyError error = bind::PyError::value_error("a sentence that cannot be made into a str");
  error.add_note("while processing 'name'");
  {
    NoMemory no_memory;
    std::move(error).raise();
  }
  ASSERT_TRUE(PyErr_Occurred());
  EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_MemoryError));
  // The pending error would otherwise leak into whichever test runs next.
  PyErr_Clear();
}

TEST(BindErrors, LazyErrorsRaiseTheirClassMessageAndNote) {
  korvane::module::testing::ensure_python();
  bind::PyError error = bind::PyError::overflow_error("too big");
  EXPECT_EQ(error.kind(), bind::ExceptionKind::Overflow);
  EXPECT_EQ(error.message(), "too big");
  error.add_note("while processing 'seed'");
  std::move(error).raise();
  // fetch takes the pending exception away, which is why the second fetch at the end finds
  // nothing. The kind changes from Overflow to Raised because the error now holds a real exception
  // object.
  bind::PyError raised = bind::PyError::fetch();
  ASSERT_EQ(raised.kind(), bind::ExceptionKind::Raised);
  EXPECT_TRUE(PyErr_GivenExceptionMatches(raised.exception(), PyExc_OverflowError));
  bind::Ref notes = bind::Ref::steal(PyObject_GetAttrString(raised.exception(), "__notes__"));
  ASSERT_TRUE(notes);
  // PyList_GetItem lends its reference, so there is nothing to release; the text stays valid while
  // notes holds the list.
  EXPECT_STREQ(PyUnicode_AsUTF8(PyList_GetItem(notes.get(), 0)), "while processing 'seed'");

  // Fetching with nothing pending is an internal fault, not a crash.
  EXPECT_EQ(bind::PyError::fetch().kind(), bind::ExceptionKind::Internal);
}

}  // namespace
