"""A realistic library.json of any size for the window benchmarks: the same every run.

Every tone has seven slots in the amp's order (noise gate, compressor, drive, amp,
modulation, delay, reverb), each a model of the effect catalogue with its own number of
parameters; names run from one word to long ones that take two lines on a card. About one
tone in five is a favourite, one in four came from the cloud, and one in fifty has a
category, so the shelf's "Uncategorized" source holds nearly the whole library. With 200
tones or more, exactly 100 names hold a "#" (a set list's number), which no other name or
category holds: a search for it brings up 100 tones. No category name holds a "z", the
letter of the search keystroke.
"""

import json
import os
import random

# Models by slot, with their numbers of parameters (from the effect catalogue).
SLOTS = [
    [("bias.noisegate", 2)],
    [("LA2AComp", 3), ("BlueComp", 4), ("Compressor", 2), ("BBEOpticalComp", 3)],
    [("Booster", 1), ("DistortionTS9", 3), ("Overdrive", 3), ("Fuzz", 2), ("ProCoRat", 3), ("KlonCentaurSilver", 3),
     ("GuitarMuff", 3), ("SABdriver", 4)],
    [(model, 5) for model in ("Twin", "ADClean", "Deluxe65", "RolandJC120", "Plexi", "YJM100", "Bassman", "ODS50CN",
                              "AC Boost", "OrangeAD30", "BluesJrTweed", "EVH", "Bogner", "SLO100", "Rectifier",
                              "6505Plus", "Acoustic", "GK800")],
    [("ChorusAnalog", 4), ("Flanger", 3), ("Phaser", 2), ("Tremolo", 3), ("UniVibe", 3), ("GuitarEQ6", 7)],
    [("DelayMono", 5), ("DelayEchoFilt", 5), ("VintageDelay", 4), ("DelayRe201", 5), ("DelayMultiHead", 5)],
    [("bias.reverb", 7)],
]
AMP_CATEGORIES = {"Twin": "clean", "ADClean": "clean", "Deluxe65": "clean", "RolandJC120": "clean",
                  "Plexi": "crunch", "YJM100": "crunch", "Bassman": "crunch", "ODS50CN": "crunch",
                  "AC Boost": "crunch", "OrangeAD30": "crunch", "BluesJrTweed": "crunch", "EVH": "highGain",
                  "Bogner": "highGain", "SLO100": "highGain", "Rectifier": "highGain", "6505Plus": "highGain",
                  "Acoustic": "acoustic", "GK800": "bass"}
CATEGORIES = [("Blues", "guitars", "blue"), ("Rock", "bolt.fill", "red"), ("Metal", "flame.fill", "gray"),
              ("Clean", "waveform", "teal"), ("Ambient", "sparkles", "purple"), ("Live Set", "music.mic", "orange"),
              ("Practice", "metronome.fill", "green"), ("Recording", "headphones", "cyan")]
ADJECTIVES = ["Warm", "Glassy", "Crunchy", "Vintage", "Brown", "Singing", "Fuzzy", "Jazzy", "Dark", "Bright", "Smooth",
              "Hazy", "Sparkling", "Heavy", "Dreamy", "Gritty", "Spanky", "Woolly", "Chimey", "Blazing"]
NOUNS = ["Lead", "Rhythm", "Clean", "Crunch", "Solo", "Chorus", "Riff", "Swell", "Drive", "Chug", "Twang", "Blues",
         "Shimmer", "Stack", "Plexi", "Breakup", "Grit", "Ballad", "Funk", "Doom"]
TAILS = ["", "", "", " Tone", " Patch", " for the Bridge Pickup", " With Long Shimmering Tails", " (Live)", " v2",
         " Neck Pickup Only", " Through a Cranked Stack"]
SEARCH_KEY = "z"
SET_LIST_MARK = "#"
SET_LIST_SIZE = 100
EPOCH = 1_700_000_000.0


def tone_name(draw, index, count):
    if count >= 2 * SET_LIST_SIZE and index % (count // SET_LIST_SIZE) == 0 and index // (count // SET_LIST_SIZE) < SET_LIST_SIZE:
        return f"Sunday Set {SET_LIST_MARK}{index // (count // SET_LIST_SIZE) + 1}"
    words = draw.randrange(1, 4)
    name = " ".join([draw.choice(ADJECTIVES) for _ in range(words - 1)] + [draw.choice(NOUNS)])
    return (name + draw.choice(TAILS)).strip()


def payload(draw, name, index):
    sigpath = []
    for models in SLOTS:
        model, parameters = draw.choice(models)
        sigpath.append({"active": draw.random() < 0.8 or model == SLOTS[3][0][0], "dspId": model,
                        "params": [{"index": p, "value": round(draw.random(), 2)} for p in range(parameters)]})
    return {"bpm": float(draw.choice((90, 100, 110, 120, 128, 140))), "loudness": round(-6 - 12 * draw.random(), 1),
            "extraGain": None, "sigpath": sigpath,
            "meta": {"name": name, "icon": "icon.png", "description": "", "version": "1.0", "id": f"meta-{index}"}}


def tone(draw, index, count):
    name = tone_name(draw, index, count)
    tone_payload = payload(draw, name, index)
    amp = tone_payload["sigpath"][3]["dspId"]
    created = EPOCH + index * 3_600.0 + draw.randrange(3_600)
    cloud = index % 4 == 0
    return {
        "id": f"5c0f2a4e-8b1d-4c3a-9e7f-{index:012d}",
        "name": name,
        "created_at": created,
        "updated_at": created + draw.randrange(90 * 86_400),
        "payload": tone_payload,
        "amp_category": AMP_CATEGORIES[amp],
        "amp_dsp_id": amp,
        "is_favorited": index % 5 == 0,
        "source_meta_id": "",
        "cloud_id": f"cloud-{index}" if cloud else None,
        "cloud_updated_at": created if cloud else None,
        "last_toneharbor_action_at": None,
        "cloud_error": None,
        "category_id": f"category-{index % len(CATEGORIES)}" if index % 50 == 0 else None,
    }


def library_document(count):
    draw = random.Random(count)
    categories = [{"id": f"category-{n}", "name": name, "icon_name": icon, "color_key": color,
                   "created_at": EPOCH - 86_400 + n} for n, (name, icon, color) in enumerate(CATEGORIES)]
    return {"tones": [tone(draw, index, count) for index in range(count)], "categories": categories,
            "sort": "lastUpdated", "seeded_default_categories": True}


def write_library(home, count):
    """Writes the library of `count` tones into the data folder under `home`."""
    folder = os.path.join(home, ".local", "share", "Brindmoor")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "library.json"), "w", encoding="utf-8") as file:
        json.dump(library_document(count), file, ensure_ascii=False, indent=1)
