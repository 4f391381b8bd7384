"""A fake Parrow Gate content service (ToneHarbor and ToneVault) on 127.0.0.1.

It serves the catalogue with paging, the liked and created tones of the account whose
token `token_ok` accepts (sent as "JWT <token>"), one tone's detail, likes, and the
account's ToneVault banks with their presets and preset data.
"""

import urllib.parse

from json_service import JsonService

PAGED = {"/v2/preset", "/v2/user_like", "/v2/user_create"}


class FakeContentService(JsonService):
    def __init__(self, token_ok, tones=(), banks=()):
        super().__init__()
        self.token_ok = token_ok
        self.tones = list(tones)  # records as the service sends them; "liked" and "mine" mark the account's
        self.banks = list(banks)  # {"_id", "name", "presets": [{"_id", "name", "preset_data"}]}

    def _page(self, tones, query):
        page = int(query.get("page", ["1"])[0])
        size = int(query.get("page_size", ["20"])[0])
        chosen = tones[(page - 1) * size:page * size]
        return 200, [{k: v for k, v in tone.items() if k not in ("liked", "mine")} for tone in chosen]

    def answer(self, method, target, headers, body):
        url = urllib.parse.urlsplit(target)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        token = headers.get("authorization", "")
        signed_in = token.startswith("JWT ") and self.token_ok(token.removeprefix("JWT "))
        path, _, item = url.path.partition("/v2/")[2].partition("/")
        path = "/v2/" + path
        if url.path in PAGED:
            if url.path != "/v2/preset" and not signed_in:
                return 401, {"error": "Sign in first"}
            mark = {"/v2/preset": None, "/v2/user_like": "liked", "/v2/user_create": "mine"}[url.path]
            return self._page([t for t in self.tones if mark is None or t.get(mark)], query)
        if not signed_in and path != "/v2/preset":
            return 401, {"error": "Sign in first"}
        if path == "/v2/preset":
            found = [t for t in self.tones if t["_id"] == urllib.parse.unquote(item)]
            return (200, found[0]) if found else (404, {"error": "No such tone"})
        if path == "/v2/preset_like":
            return 200, {"success": True, "num_likes": 1 if method == "POST" else 0}
        if url.path == "/v2/banks":
            return 200, {"list": [{"_id": b["_id"], "name": b["name"]} for b in self.banks]}
        bank = next((b for b in self.banks if b["_id"] == urllib.parse.unquote(item)), None)
        if bank is None:
            return 404, {"error": "No such bank"}
        if path == "/v2/banks_presets":
            return 200, {"list": [dict(p, bank_id=bank["_id"], preset_data=None) for p in bank["presets"]]}
        if path == "/v2/banks_preset_data":
            wanted = query.get("preset", [""])[0].split(",")
            return 200, {"list": [dict(p, bank_id=bank["_id"]) for p in bank["presets"] if p["_id"] in wanted]}
        return 404, {"error": "No such route"}
