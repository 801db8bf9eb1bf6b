"""The shared table of refusals (tests/data/refusal_cases.json), which the
rules' and the tool's tests, SQL's and the npm package's read too: each
case's point refused by forward() or inverse() with errcheck=True, the
ValueError ending in the table's words with the options as Python spells
them."""

import json
from pathlib import Path

import pytest

import vorquen

TABLE = json.loads(
    (Path(__file__).resolve().parents[2] / "tests" / "data" / "refusal_cases.json")
    .read_text(encoding="utf-8")
)

# The options' names in the package's messages.
NAMES = {
    "max_offset": "max_offset",
    "easting_without_prefix": "easting_without_prefix=True",
    "zone": "zone",
    "outside_area": "outside_area=True",
    "datum": "datum",
    "operation": "operation",
    "helmert": "helmert",
    "height": "height",
}
OPTIONS = ("zone", "max_offset", "easting_without_prefix", "datum", "operation", "height")


def _label(case):
    return f"{case['direction']}{case['point']}" + "".join(
        f",{k}={case[k]}" for k in OPTIONS if k in case
    )


@pytest.mark.parametrize("case", TABLE["cases"], ids=_label)
def test_the_shared_refusal_cases(case):
    function = vorquen.forward if case["direction"] == "fwd" else vorquen.inverse
    options = {k: case[k] for k in OPTIONS if k in case}
    with pytest.raises(ValueError) as raised:
        function(*case["point"], errcheck=True, **options)
    words = case["message"].format(**NAMES)
    message = str(raised.value)
    # "forward(): point 0 (lon=118.0, lat=40.0) in zone 20: <words>", or
    # for the options "forward(): <words>".
    assert message.endswith(f": {words}"), message
    assert message.startswith(f"{function.__name__}(): ")
