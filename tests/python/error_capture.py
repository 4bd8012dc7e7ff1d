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
    """A number as a refusal writes it: the shortest decimal that reads back, without an
    exponent from 0.0000001 to below 10**22 ("0.5", "1000000000"), with one beyond
    ("1e+308", "-5e-324"); "NaN", "inf"."""
    if isinstance(number, int):
        return str(number)
    if math.isnan(number):
        return "NaN"
    if math.isinf(number):
        return "inf" if number > 0 else "-inf"
    exact = decimal.Decimal(repr(number)).normalize()
    sign, digits, exponent = exact.as_tuple()
    leading = len(digits) + exponent - 1  # the power of ten of the first digit
    if number == 0 or -7 <= leading <= 21:
        return f"{exact:f}"
    mantissa = str(digits[0]) + ("." + "".join(map(str, digits[1:])) if len(digits) > 1 else "")
    return f"{'-' if sign else ''}{mantissa}e{'+' if leading >= 0 else '-'}{abs(leading)}"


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
