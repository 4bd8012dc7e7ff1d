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


def shown(number) -> str:
    """A number as a refusal writes it: shortest decimal without an exponent, "NaN", "inf"."""
    if isinstance(number, int):
        return str(number)
    if math.isnan(number):
        return "NaN"
    if math.isinf(number):
        return "inf" if number > 0 else "-inf"
    return f"{decimal.Decimal(repr(number)).normalize():f}"


def not_held(argument, value):
    """The refusal of a number argument that is not one a map holds, as it is converted:
    "points[1][2] is NaN, which is not a finite number"."""
    why = ("beyond what a map holds: its numbers are within ±1000000000" if math.isfinite(value)
           else "which is not a finite number")
    return f"{argument} is {shown(value)}, {why}"


def refused(message):
    """What error_of gives for a refused value: `message` a sentence, or (sentence, argument)
    for a refusal whose sentence does not name the argument and whose note does."""
    if isinstance(message, tuple):
        sentence, argument = message
        return ValueError, sentence, [f"while processing '{argument}'"]
    return ValueError, message, []
