"""What a call raises, in a form one assert can compare."""
import decimal
import math

import pytest


def error_of(call):
    """(type, message, notes) of the exception `call()` raises; fails the test if none."""
    with pytest.raises(Exception) as caught:
        call()
    error = caught.value
    return type(error), str(error), getattr(error, "__notes__", [])


def beyond(value):
    """The refusal of a number larger than a map holds (its digits written without an
    exponent, as every number in a message is)."""
    return (f"{decimal.Decimal(repr(value)).normalize():f} is beyond what a map holds: its numbers are "
            "finite and within ±1000000000")


def not_held(argument, value):
    """The refusal of a number argument that is not one a map holds, as it is converted:
    "points[1][2] is NaN, which is not a finite number"."""
    if math.isfinite(value):
        return (f"{argument} is {decimal.Decimal(repr(value)).normalize():f}, beyond what a map "
                "holds: its numbers are within ±1000000000")
    shown = "NaN" if math.isnan(value) else ("inf" if value > 0 else "-inf")
    return f"{argument} is {shown}, which is not a finite number"


def refused(message):
    """What error_of gives for a refused value: `message` a sentence, or (sentence, argument)
    for a refusal whose sentence does not name the argument and whose note does."""
    if isinstance(message, tuple):
        sentence, argument = message
        return ValueError, sentence, [f"while processing '{argument}'"]
    return ValueError, message, []
