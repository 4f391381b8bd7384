"""A fake Parrow Gate account service on 127.0.0.1 for tests of the real program.

It speaks the sign-in with an authorisation code and PKCE: "/signin" checks the e-mail
and password and remembers the S256 challenge, "/oauth/authorization" accepts the code
only with the verifier whose SHA-256 is that challenge, "/oauth/pg_token" issues a pg
token whose "exp" lies `token_lifetime` seconds ahead, "/user/me" answers the account of
a token it issued, and "/logout" forgets the token.
"""

import base64
import hashlib
import json
import secrets
import time
import urllib.parse

from json_service import JsonService


def b64url(data: bytes) -> str:
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


class FakeAccountService(JsonService):
    def __init__(self, email, password, user_id="user-1", full_name="Ada Lovelace", token_lifetime=3600):
        super().__init__()
        self.email, self.password = email, password
        self.user_id, self.full_name = user_id, full_name
        self.token_lifetime = token_lifetime
        self.codes = {}  # code -> S256 challenge
        self.access_tokens = set()
        self.pg_tokens = set()

    def holds_pg_token(self, token):
        with self.lock:
            return token in self.pg_tokens

    def _pg_token(self):
        header = b64url(json.dumps({"alg": "none"}).encode())
        payload = b64url(json.dumps({"sub": self.user_id, "exp": time.time() + self.token_lifetime}).encode())
        token = f"{header}.{payload}.{secrets.token_hex(8)}"
        self.pg_tokens.add(token)
        return token

    def answer(self, method, target, headers, body):
        url = urllib.parse.urlsplit(target)
        query = urllib.parse.parse_qs(url.query)
        bearer = headers.get("authorization", "").removeprefix("Bearer ")
        if url.path == "/signin":
            sent = json.loads(body or b"{}")
            if sent.get("email") != self.email or sent.get("password") != self.password:
                return 401, {"error": "Invalid credentials"}
            if query.get("code_challenge_method") != ["S256"]:
                return 400, {"error": "S256 required"}
            code = secrets.token_hex(8)
            self.codes[code] = query["code_challenge"][0]
            state = urllib.parse.quote(query["state"][0])
            return 200, {"data": {"redirect": f"brindmoor-oauth://pg/callback?code={code}&state={state}"}}
        if url.path == "/oauth/authorization":
            form = urllib.parse.parse_qs(body.decode())
            challenge = self.codes.pop(form.get("code", [""])[0], None)
            verifier = form.get("code_verifier", [""])[0]
            if challenge is None or b64url(hashlib.sha256(verifier.encode()).digest()) != challenge:
                return 400, {"error": "The code verifier does not match."}
            access = secrets.token_hex(16)
            self.access_tokens.add(access)
            return 200, {"access_token": access, "refresh_token": secrets.token_hex(16)}
        if url.path == "/oauth/pg_token":
            if bearer not in self.access_tokens:
                return 401, {"error": "Unknown access token"}
            return 200, {"data": {"token": self._pg_token()}}
        if url.path == "/user/me":
            if bearer not in self.pg_tokens:
                return 401, {"error": "Unknown token"}
            return 200, {"data": {"_id": self.user_id, "email": self.email, "full_name": self.full_name}}
        if url.path == "/logout":
            self.pg_tokens.discard(bearer)
            return 200, {}
        return 404, {"error": "No such route"}
