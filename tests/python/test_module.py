import korvane
from korvane import _korvane


def test_version_and_doc():
    assert korvane.__version__ == "0.32.2"
    assert _korvane.__version__ == "0.32.2"
    assert "native core" in _korvane.__doc__


def test_all_starts_with_module_attributes():
    assert _korvane.__all__[:2] == ["__doc__", "__version__"]
