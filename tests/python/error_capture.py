"""What a call raises, in a form one assert can compare."""
import pytest


def error_of(call):
    """(type, message, notes) of the exception `call()` raises; fails the test if none."""
    with pytest.raises(Exception) as caught:
        call()
    error = caught.value
    return type(error), str(error), getattr(error, "__notes__", [])
