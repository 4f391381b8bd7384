#!/usr/bin/env python3
"""A prompt to the tone assistant of the real program, sent through the page bridge.

Usage: assistant_prompt.py <program built with BRINDMOOR_ALLOW_AUTOMATION=ON and BRINDMOOR_TEST_HOOKS=ON>

Run it under a virtual display and a private session bus whose gnome-keyring-daemon has
an unlocked default keyring (run_account_keyring does both). Fakes on 127.0.0.1 stand in
for the Parrow Gate account, content and agent services and for the maker's
conversation history. Signed in, the page sends `mellix_submit`; a `mellix:state` event
then brings the agent's reply to the page, `mellix_state` answers the same chat, and the
chat is saved as a new conversation that `mellix_list_conversations` lists.
"""

import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support", "parrow_gate"))
sys.path.insert(0, os.path.join(HERE, "..", "support", "mellix_services"))

from account_keyring import heard, invoke, listen_for, wait_for_phase, wait_until, with_program  # noqa: E402
from fake_account_service import FakeAccountService  # noqa: E402
from fake_agent_service import FakeAgentService  # noqa: E402
from fake_content_service import FakeContentService  # noqa: E402
from fake_conversation_service import FIRST_ID, FakeConversationService  # noqa: E402
from window_smoke import use_home  # noqa: E402

EMAIL = "grace@example.com"
PASSWORD = "battery staple"
USER_ID = "user-42"
PROMPT = "A warm blues tone for a smoky club"
# Quotation marks, a dash and a line break must survive every hop to the page unchanged.
REPLY = 'Try the "Twin" amp with a touch of spring reverb —\ngain at 4.'
PROMPT_LINE = {"kind": "prompt", "text": PROMPT}
REPLY_LINE = {"kind": "text", "text": REPLY}


def contents(state):
    return [(message["role"], message["content"]) for message in state["messages"]]


def answered(state):
    return not state["isGenerating"] and contents(state) == [("user", PROMPT_LINE), ("assistant", REPLY_LINE)]


def ask_the_assistant(driver):
    listen_for(driver, "mellix:state")
    wait_for_phase(driver, "signedOut")
    assert invoke(driver, "pg_log_in", {"email": EMAIL, "password": PASSWORD}) is True
    wait_for_phase(driver, "signedIn")
    before = invoke(driver, "mellix_state")
    assert before["messages"] == [] and before["isGenerating"] is False, before

    assert invoke(driver, "mellix_submit", {"prompt": f"  {PROMPT} ", "locale": "en-US"}) is None
    states = wait_until("a mellix:state holding the reply", lambda: heard(driver, "mellix:state"),
                       lambda states: any(answered(state) for state in states))
    print("mellix:state carried", [contents(state) for state in states])
    state = invoke(driver, "mellix_state")
    assert answered(state), state

    # The answered chat is saved as a new conversation, whose id the state then carries.
    state = wait_until("the saved conversation's id", lambda: invoke(driver, "mellix_state"),
                       lambda current: current["serverConversationId"] is not None)
    assert state["serverConversationId"] == FIRST_ID, state
    listed = invoke(driver, "mellix_list_conversations")
    assert [(entry["id"], entry["title"]) for entry in listed] == [(FIRST_ID, PROMPT)], listed
    print("saved and listed:", listed)

    assert invoke(driver, "pg_log_out") is None  # leaves no session in the shared keyring


def check_services(agent, conversations):
    chats = agent.chats()
    assert [chat["user"]["chat_input"].partition(" ### ")[0] for chat in chats] == ["Initial", PROMPT], chats
    assert "session_id" not in chats[0]["system"] and chats[1]["system"]["session_id"] == agent.session_id, chats
    assert all(chat["system"]["system_language"] == "en-US" for chat in chats), chats
    assert agent.paths().count("/v2/agent_hub/response") == 1, agent.paths()
    stored = conversations.stored()
    assert list(stored) == [FIRST_ID], stored
    saved = [(m["role"], json.loads(m["content"])) for m in stored[FIRST_ID]["messages"]]
    assert saved == [("user", {"type": "prompt", "text": PROMPT}), ("assistant", {"type": "text", "message": REPLY})], \
        saved
    print("the agent had", len(chats), "chat requests; the conversation service keeps", saved)


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="brindmoor-assistant-") as home, \
            FakeAccountService(EMAIL, PASSWORD, user_id=USER_ID, full_name="Grace Hopper") as account, \
            FakeContentService(account.holds_pg_token) as content, \
            FakeAgentService(account.holds_pg_token, USER_ID, REPLY) as agent, \
            FakeConversationService(account.holds_pg_token) as conversations:
        use_home(home, BRINDMOOR_PG_USER_API_URL=account.base_url,
                 BRINDMOOR_PG_CONTENT_API_URL=content.base_url, BRINDMOOR_TEST_AGENT_URL=agent.hub_url,
                 BRINDMOOR_WEB_API_URL=conversations.base_url, no_proxy="127.0.0.1,localhost")
        with_program(program, ask_the_assistant)
        check_services(agent, conversations)


if __name__ == "__main__":
    main()
