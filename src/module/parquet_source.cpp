/*
 * Turns the bytes of a Parquet file into Arrow batches by driving pyarrow through the Python C
 * API. read_batches opens the bytes, then exports each batch as C data capsules; a batch whose
 * schema holds a dictionary is first rebuilt with plain types and exported again, and
 * ArrowBatch::take then takes the structures in. The helpers report failure as a null Ref, -1 or
 * false with a Python exception left pending, which read_batches turns into text or keeps in
 * raised_. After a failed read, error_of hands out the kept exception, if there is one, in place
 * of the viewer's error.
 */
#include "module/parquet_source.hpp"

#include <utility>

#include "module/bind/ref.hpp"
#include "module/errors.hpp"
#include "module/pyarrow_import.hpp"
#include "support/arrow/arrow_c_data.hpp"

namespace korvane::module {

namespace {

using bind::Ref;
using support::fail;

// Whether a field anywhere in the schema is dictionary-encoded.
bool has_dictionary(const ArrowSchema& schema, int depth) {
  // In the Arrow C data interface a dictionary-encoded field's format describes its indices, so
  // the dictionary pointer is what marks it.
  if (schema.dictionary != nullptr) return true;
  // Beyond the depth limit the children are not looked at, which bounds the recursion; the field
  // itself has already been checked above.
  if (depth > support::kArrowMaxDepth || schema.children == nullptr) return false;
  for (std::int64_t i = 0; i < schema.n_children; ++i) {
    if (schema.children[i] != nullptr && has_dictionary(*schema.children[i], depth + 1)) {
      return true;
    }
  }
  return false;
}

// isinstance(object, pyarrow.<name>): 1, 0, or -1 with a Python error set.
int is_instance(const PyArrow& pyarrow, PyObject* object, const char* name) {
  const Ref type = Ref::steal(PyObject_GetAttrString(pyarrow.module, name));
  if (!type) return -1;
  // A failed check also gives -1, so callers test for a negative result before treating the answer
  // as yes or no.
  return PyObject_IsInstance(object, type.get());
}

// Declared ahead because plain_field and plain_type call each other, one level deeper for each
// nested field.
Ref plain_type(const PyArrow& pyarrow, PyObject* type, int depth);

// field.with_type(the field's type without dictionaries).
Ref plain_field(const PyArrow& pyarrow, PyObject* field, int depth) {
  const Ref type = Ref::steal(PyObject_GetAttrString(field, "type"));
  if (!type) return {};
  const Ref plain = plain_type(pyarrow, type.get(), depth);
  if (!plain) return {};
  // with_type changes the type alone, so the field keeps its name, nullability and metadata.
  return Ref::steal(PyObject_CallMethod(field, "with_type", "O", plain.get()));
}

// The type with every dictionary, at any depth within structs and lists, replaced by its value
// type. Null with a Python error set on failure.
Ref plain_type(const PyArrow& pyarrow, PyObject* type, int depth) {
  // Past the limit the type is returned as it is, through a new reference, so the caller owns its
  // result here as on every other path.
  if (depth > support::kArrowMaxDepth) return Ref::borrow(type);
  const int dictionary = is_instance(pyarrow, type, "DictionaryType");
  if (dictionary < 0) return {};
  if (dictionary == 1) {
    const Ref values = Ref::steal(PyObject_GetAttrString(type, "value_type"));
    if (!values) return {};
    // The value type is walked too, since it may be a struct or list with dictionaries of its own.
    // A dictionary of strings comes back as the plain string type.
    return plain_type(pyarrow, values.get(), depth + 1);
  }
  const int is_struct = is_instance(pyarrow, type, "StructType");
  if (is_struct < 0) return {};
  if (is_struct == 1) {
    const Ref count = Ref::steal(PyObject_GetAttrString(type, "num_fields"));
    if (!count) return {};
    const Py_ssize_t fields = PyLong_AsSsize_t(count.get());
    // A negative count means the conversion failed, with the exception already set.
    if (fields < 0) return {};
    Ref plain = Ref::steal(PyList_New(fields));
    if (!plain) return {};
    for (Py_ssize_t i = 0; i < fields; ++i) {
      const Ref field = Ref::steal(PyObject_CallMethod(type, "field", "n", i));
      if (!field) return {};
      Ref made = plain_field(pyarrow, field.get(), depth + 1);
      if (!made) return {};
      // PyList_SET_ITEM steals the reference, hence the release. An early return above leaves the
      // remaining slots null, which the list's destruction allows.
      PyList_SET_ITEM(plain.get(), i, made.release());
    }
    return Ref::steal(PyObject_CallMethod(pyarrow.module, "struct", "O", plain.get()));
  }
  // Each list type is paired with the pyarrow function that makes it, so a large list stays large,
  // with its 64-bit offsets.
  for (const auto& [kind, maker] : {std::pair{"ListType", "list_"},
                                    std::pair{"LargeListType", "large_list"}}) {
    const int is_list = is_instance(pyarrow, type, kind);
    if (is_list < 0) return {};
    if (is_list == 0) continue;
    // The item is taken as a field rather than a bare type, so that its name and nullability reach
    // the rebuilt list.
    const Ref item = Ref::steal(PyObject_GetAttrString(type, "value_field"));
    if (!item) return {};
    const Ref made = plain_field(pyarrow, item.get(), depth + 1);
    if (!made) return {};
    return Ref::steal(PyObject_CallMethod(pyarrow.module, maker, "O", made.get()));
  }
  // Any other type is handed back unchanged, as a new reference.
  return Ref::borrow(type);
}

// The batch with every column cast to its type without dictionaries.
Ref decode_dictionaries(const PyArrow& pyarrow, PyObject* batch) {
  const Ref schema = Ref::steal(PyObject_GetAttrString(batch, "schema"));
  if (!schema) return {};
  const Ref columns = Ref::steal(PyObject_GetAttrString(batch, "columns"));
  if (!columns) return {};
  const Py_ssize_t count = PySequence_Size(columns.get());
  if (count < 0) return {};
  Ref fields = Ref::steal(PyList_New(count));
  Ref arrays = Ref::steal(PyList_New(count));
  if (!fields || !arrays) return {};
  // Field i and array i are filled together, because from_arrays matches arrays to the schema by
  // position. A column without dictionaries goes through the same steps and is cast to the type it
  // already has.
  for (Py_ssize_t i = 0; i < count; ++i) {
    const Ref field = Ref::steal(PyObject_CallMethod(schema.get(), "field", "n", i));
    if (!field) return {};
    Ref plain = plain_field(pyarrow, field.get(), 0);
    if (!plain) return {};
    const Ref type = Ref::steal(PyObject_GetAttrString(plain.get(), "type"));
    const Ref column = Ref::steal(PySequence_GetItem(columns.get(), i));
    if (!type || !column) return {};
    Ref cast = Ref::steal(PyObject_CallMethod(column.get(), "cast", "O", type.get()));
    if (!cast) return {};
    PyList_SET_ITEM(fields.get(), i, plain.release());
    PyList_SET_ITEM(arrays.get(), i, cast.release());
  }
  const Ref plain_schema =
      Ref::steal(PyObject_CallMethod(pyarrow.module, "schema", "O", fields.get()));
  const Ref batch_type = Ref::steal(PyObject_GetAttrString(pyarrow.module, "RecordBatch"));
  if (!plain_schema || !batch_type) return {};
  // The schema can only be given to from_arrays by keyword alongside the arrays, so the call needs
  // an argument tuple and a dict.
  const Ref from_arrays = Ref::steal(PyObject_GetAttrString(batch_type.get(), "from_arrays"));
  const Ref args = Ref::steal(PyTuple_Pack(1, arrays.get()));
  const Ref keywords = Ref::steal(Py_BuildValue("{s:O}", "schema", plain_schema.get()));
  if (!from_arrays || !args || !keywords) return {};
  return Ref::steal(PyObject_Call(from_arrays.get(), args.get(), keywords.get()));
}

// batch.__arrow_c_array__(): the (schema, array) capsules, and the structures they hold.
struct Exported {
  // The tuple owns the capsules and they own the structures: schema and array are borrowed
  // pointers, valid only while this reference is held.
  Ref capsules;
  ArrowSchema* schema = nullptr;
  ArrowArray* array = nullptr;
};

// The error value false carries nothing; the reason is the pending Python exception, which the
// caller has to fetch.
support::Result<Exported, bool> export_batch(PyObject* batch) {
  Exported out;
  out.capsules = Ref::steal(PyObject_CallMethod(batch, "__arrow_c_array__", nullptr));
  if (!out.capsules) return fail(false);
  PyObject* schema = nullptr;
  PyObject* array = nullptr;
  if (!PyArg_ParseTuple(out.capsules.get(), "OO", &schema, &array)) return fail(false);
  out.schema = static_cast<ArrowSchema*>(PyCapsule_GetPointer(schema, "arrow_schema"));
  if (out.schema == nullptr) return fail(false);
  out.array = static_cast<ArrowArray*>(PyCapsule_GetPointer(array, "arrow_array"));
  if (out.array == nullptr) return fail(false);
  return out;
}

}  // namespace

support::Result<std::vector<support::ArrowBatch>, std::string> PyArrowParquetSource::read_batches(
    const std::string& bytes) {
  // A Python exception pending: an error's text, or kept to be raised as it is.
  const auto failure = [&]() -> support::Err<std::string> {
    // Call this only with an exception pending, before any other Python call can disturb it.
    bind::PyError error = bind::PyError::fetch();
    if (!is_error(error)) {
      raised_ = std::move(error);
      // Only a placeholder text: error_of raises the kept exception instead.
      return fail(std::string("stopped"));
    }
    return fail(exception_text(error.exception()));
  };
  auto pyarrow = import_pyarrow();
  if (!pyarrow) {
    raised_ = std::move(pyarrow).error();
    return fail(std::string("pyarrow is not installed"));
  }
  const Ref data = Ref::steal(
      PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size())));
  if (!data) return failure();
  const Ref reader = Ref::steal(PyObject_CallOneArg(pyarrow->buffer_reader, data.get()));
  if (!reader) return failure();
  const Ref file = Ref::steal(PyObject_CallOneArg(pyarrow->parquet_file, reader.get()));
  if (!file) return failure();
  const Ref batches = Ref::steal(PyObject_CallMethod(file.get(), "iter_batches", nullptr));
  if (!batches) return failure();
  const Ref next = Ref::steal(PyObject_GetIter(batches.get()));
  if (!next) return failure();

  std::vector<support::ArrowBatch> out;
  while (true) {
    Ref batch = Ref::steal(PyIter_Next(next.get()));
    if (!batch) {
      // PyIter_Next returns null both at the end and on failure; only a pending exception tells
      // them apart.
      if (PyErr_Occurred() != nullptr) return failure();
      break;
    }
    auto exported = export_batch(batch.get());
    if (!exported) return failure();
    if (has_dictionary(*exported->schema, 0)) {
      batch = decode_dictionaries(*pyarrow, batch.get());
      if (!batch) return failure();
      // Assigning over the first export drops its capsules, whose destructors release the
      // structures that were not taken.
      exported = export_batch(batch.get());
      if (!exported) return failure();
    }
    auto taken = support::ArrowBatch::take(*exported->schema, *exported->array);
    // This error comes from the core and sets no Python exception, so failure() would have nothing
    // to fetch.
    if (!taken) return fail(taken.error().message());
    out.push_back(std::move(taken).value());
  }
  // A file that yields no batches gives an empty vector, not a failure.
  return out;
}

bind::PyError PyArrowParquetSource::error_of(const viewer::ViewerError& error) {
  if (raised_) {
    bind::PyError raised = std::move(*raised_);
    // A moved-from optional still counts as holding a value, so it is reset; otherwise a later
    // call would hand out the emptied exception.
    raised_.reset();
    return raised;
  }
  return bind::PyError(error);
}

}  // namespace korvane::module
