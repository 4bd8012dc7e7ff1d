#include "module/parquet_sink.hpp"

#include <memory>
#include <utility>

#include "module/bind/bind.hpp"
#include "support/arrow/arrow_c_data.hpp"
#include "support/file_io.hpp"
#include "support/format.hpp"

namespace korvane::module {

namespace {

using clipgt::ClipGtError;
using support::fail;

// One layer table as pyarrow takes it in: through __arrow_c_array__.
struct ClipLayerTable {
  std::shared_ptr<const clipgt::LayerTable> table;
};

void release_schema_capsule(PyObject* capsule) noexcept {
  auto* schema = static_cast<ArrowSchema*>(PyCapsule_GetPointer(capsule, "arrow_schema"));
  if (schema == nullptr) {
    PyErr_Clear();
    return;
  }
  // A consumer that took the schema over has marked it released.
  if (schema->release != nullptr) schema->release(schema);
  delete schema;
}

void release_array_capsule(PyObject* capsule) noexcept {
  auto* array = static_cast<ArrowArray*>(PyCapsule_GetPointer(capsule, "arrow_array"));
  if (array == nullptr) {
    PyErr_Clear();
    return;
  }
  if (array->release != nullptr) array->release(array);
  delete array;
}

constexpr auto kArrowCArray = bind::signature(
    "__arrow_c_array__", bind::arg<bind::Any>("requested_schema", bind::none_default));

// The table as a (schema, array) pair of capsules; a requested schema is not followed, which
// the protocol allows.
bind::PyResult arrow_c_array(const ClipLayerTable& layer, bind::Ref) {
  auto schema = std::make_unique<ArrowSchema>();
  support::export_arrow_schema(layer.table->batch, "", *schema);
  bind::Ref schema_capsule =
      bind::Ref::steal(PyCapsule_New(schema.get(), "arrow_schema", &release_schema_capsule));
  if (!schema_capsule) {
    schema->release(schema.get());
    return fail(bind::PyError::fetch());
  }
  schema.release();
  auto array = std::make_unique<ArrowArray>();
  support::export_arrow_array(layer.table->batch, *array);
  bind::Ref array_capsule =
      bind::Ref::steal(PyCapsule_New(array.get(), "arrow_array", &release_array_capsule));
  if (!array_capsule) {
    array->release(array.get());
    return fail(bind::PyError::fetch());
  }
  array.release();
  return bind::checked(PyTuple_Pack(2, schema_capsule.get(), array_capsule.get()));
}

const bind::Method clip_layer_table_arrow_c_array =
    bind::method<arrow_c_array, kArrowCArray>(
        bind::returns("tuple[object, object]"),
        "The layer's schema and arrays as Arrow C data interface capsules.");

bind::ClassDef define_clip_layer_table() {
  bind::ClassDef def;
  def.doc = "One ClipGT layer table, handed to pyarrow through the Arrow PyCapsule protocol.";
  def.methods = {&clip_layer_table_arrow_c_array};
  return def;
}

constinit bind::Class<ClipLayerTable> clip_layer_table_class("ClipLayerTable",
                                                             &define_clip_layer_table);

}  // namespace

support::Result<PyArrowParquetSink, bind::PyError> PyArrowParquetSink::load() {
  auto pyarrow = import_pyarrow();
  if (!pyarrow) return fail(std::move(pyarrow).error());
  return PyArrowParquetSink(*pyarrow);
}

namespace {

// The exception of a file that could not be written: OSError's errno as the system says it,
// or the exception's own words when it has none.
std::string os_error_words(PyObject* exception) {
  bind::Ref number = bind::Ref::steal(PyObject_GetAttrString(exception, "errno"));
  if (!number) PyErr_Clear();
  if (number && PyLong_Check(number.get())) {
    const long value = PyLong_AsLong(number.get());
    if (value > 0 && value < 4096) return support::os_error_text(static_cast<int>(value));
    PyErr_Clear();
  }
  return exception_text(exception);
}

}  // namespace

support::Result<void, ClipGtError> PyArrowParquetSink::write_parquet(
    const std::string& temporary, const std::string& path, const clipgt::LayerTable& table) {
  // An exception of pyarrow's: OSError is the file's, anything else the table's; one that is
  // no error (KeyboardInterrupt) is kept to be raised as it is.
  const auto failure = [&]() -> support::Result<void, ClipGtError> {
    bind::PyError error = bind::PyError::fetch();
    if (!is_error(error)) {
      raised_ = std::move(error);
      return fail(exports::ExportError::stopped());
    }
    PyObject* exception = error.exception();
    if (PyErr_GivenExceptionMatches(exception, PyExc_OSError)) {
      return fail(exports::ExportError::file(path, os_error_words(exception)));
    }
    return fail(ClipGtError::tables(exception_text(exception)));
  };
  auto wrapper = clip_layer_table_class.make(
      ClipLayerTable{std::make_shared<const clipgt::LayerTable>(table)});
  if (!wrapper) {
    raised_ = std::move(wrapper).error();
    return fail(ClipGtError::tables("the layer table could not be handed to pyarrow"));
  }
  bind::Ref batch =
      bind::Ref::steal(PyObject_CallOneArg(pyarrow_.record_batch, wrapper->get()));
  if (!batch) return failure();
  bind::Ref batches = bind::Ref::steal(PyList_New(1));
  if (!batches) return failure();
  PyList_SET_ITEM(batches.get(), 0, batch.release());
  bind::Ref arrow_table = bind::Ref::steal(
      PyObject_CallMethod(pyarrow_.table_type, "from_batches", "O", batches.get()));
  if (!arrow_table) return failure();
  // pyarrow is handed an open file rather than the path: it takes a path only as text it can
  // encode, which a path of bytes that are not UTF-8 is not.
  bind::Ref where = bind::Ref::steal(
      PyUnicode_DecodeFSDefaultAndSize(temporary.data(), static_cast<Py_ssize_t>(temporary.size())));
  if (!where) return failure();
  bind::Ref io = bind::Ref::steal(PyImport_ImportModule("io"));
  if (!io) return failure();
  bind::Ref file =
      bind::Ref::steal(PyObject_CallMethod(io.get(), "FileIO", "Os", where.get(), "wb"));
  if (!file) return failure();
  bind::Ref args = bind::Ref::steal(PyTuple_Pack(2, arrow_table.get(), file.get()));
  if (!args) return failure();
  bind::Ref keywords = bind::Ref::steal(Py_BuildValue("{s:s,s:O}", "compression", "snappy",
                                                      "use_compliant_nested_type", Py_False));
  if (!keywords) return failure();
  bind::Ref done = bind::Ref::steal(PyObject_Call(pyarrow_.write_table, args.get(), keywords.get()));
  if (!done) return failure();
  bind::Ref closed = bind::Ref::steal(PyObject_CallMethod(file.get(), "close", nullptr));
  if (!closed) return failure();
  return {};
}

bind::PyError PyArrowParquetSink::raised_or(bind::PyError error) {
  if (raised_) {
    bind::PyError raised = std::move(*raised_);
    raised_.reset();
    return raised;
  }
  return error;
}

}  // namespace korvane::module
