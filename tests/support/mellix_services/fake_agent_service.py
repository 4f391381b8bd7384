"""A fake Parrow Gate agent service on 127.0.0.1 for tests of the real program.

It answers under "/v2/agent_hub" only requests that carry "JWT <token>" with a token
that `token_ok` accepts and the account's user id in "PG-User-Id". A chat request
without a session ("Initial") opens one; a prompt in that session is answered
"processing" with a result id, and the poll for that result id answers `reply` as text.
Every chat body is kept, in order.

Import json_service (tests/support/parrow_gate) before this module.
"""

import json
import urllib.parse

from json_service import JsonService

HUB = "/v2/agent_hub"


class FakeAgentService(JsonService):
    def __init__(self, token_ok, user_id, reply, session_id="agent-session-1", result_id="result 1/a"):
        super().__init__()
        self.token_ok, self.user_id, self.reply = token_ok, user_id, reply
        self.session_id, self.result_id = session_id, result_id
        self.chat_bodies = []
        self.pending = set()  # result ids whose answer is ready to be polled

    @property
    def hub_url(self):
        return self.base_url + HUB

    def chats(self):
        with self.lock:
            return list(self.chat_bodies)

    def answer(self, method, target, headers, body):
        url = urllib.parse.urlsplit(target)
        token = headers.get("authorization", "")
        if not (token.startswith("JWT ") and self.token_ok(token.removeprefix("JWT "))) \
                or headers.get("pg-user-id") != self.user_id:
            return 401, {"error": "Unknown token or user"}
        if method == "POST" and url.path == HUB + "/chat":
            return self._chat(json.loads(body))
        if method == "GET" and url.path == HUB + "/response":
            return self._poll(urllib.parse.parse_qs(url.query))
        return 404, {"error": "No such route"}

    def _chat(self, sent):
        self.chat_bodies.append(sent)
        system, user = sent["system"], sent["user"]
        if system.get("app_name") != "DURUD" or user.get("user_id") != self.user_id:
            return 400, {"error": "Unknown application or user"}
        if "session_id" not in system:
            if user["chat_input"] != "Initial":
                return 400, {"error": "Open a session first"}
            return 200, {"status": "done", "response_type": "text",
                         "response_json": {"message": "Hi", "session_id": self.session_id}}
        if system["session_id"] != self.session_id:
            return 400, {"error": "Unknown session"}
        self.pending.add(self.result_id)
        return 200, {"status": "processing", "response_type": "text", "response_json": {"result_id": self.result_id}}

    def _poll(self, query):
        if query.get("app_name") != ["DURUD"] or query.get("session_id") != [self.session_id]:
            return 400, {"error": "Unknown application or session"}
        result_id = query.get("result_id", [""])[0]
        if result_id not in self.pending:
            return 404, {"error": "No such result"}
        self.pending.discard(result_id)
        return 200, {"status": "done", "response_type": "text", "response_json": {"message": self.reply}}
