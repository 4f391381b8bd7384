"""A fake of the maker's conversation history on 127.0.0.1 for tests of the real program.

Under "/api/conversations" it lists, creates, reads and replaces the messages of the
conversations of the account whose token `token_ok` accepts (sent as "Bearer <token>"),
kept by id in memory.

Import json_service (tests/support/parrow_gate) before this module.
"""

import json
import urllib.parse

from json_service import JsonService

BASE = "/api/conversations"
FIRST_ID = 7001


class FakeConversationService(JsonService):
    def __init__(self, token_ok):
        super().__init__()
        self.token_ok = token_ok
        self.conversations = {}  # id -> {"title", "messages"} as the program sent them

    def stored(self):
        with self.lock:
            return {key: dict(conversation) for key, conversation in self.conversations.items()}

    def answer(self, method, target, headers, body):
        token = headers.get("authorization", "")
        if not (token.startswith("Bearer ") and self.token_ok(token.removeprefix("Bearer "))):
            return 401, {"error": "Sign in first"}
        path = urllib.parse.urlsplit(target).path
        if path == BASE:
            if method == "GET":
                return 200, {"conversations": [
                    {"id": key, "title": c["title"], "snippet": None,
                     "created_at": "2026-01-02T03:04:05Z", "updated_at": "2026-01-02T03:04:05Z"}
                    for key, c in self.conversations.items()]}
            if method == "POST":
                sent = json.loads(body)
                created = FIRST_ID + len(self.conversations)
                self.conversations[created] = {"title": sent["title"], "messages": sent["messages"]}
                return 201, {"id": created}
        conversation_id = path.removeprefix(BASE + "/")
        if not conversation_id.isdigit() or int(conversation_id) not in self.conversations:
            return 404, {"error": "No such conversation"}
        conversation = self.conversations[int(conversation_id)]
        if method == "GET":
            return 200, {"id": int(conversation_id), "title": conversation["title"],
                         "messages": [dict(m, rating=None) for m in conversation["messages"]]}
        if method == "PUT":
            conversation["messages"] = json.loads(body)["messages"]
            return 200, {}
        return 405, {"error": "Not supported"}
