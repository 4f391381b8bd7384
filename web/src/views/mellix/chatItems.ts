import type { ChatMessage, ResponseContent } from "./chatTypes";
import type { DurudTonePayload } from "../../core/types";

export type ChatItem =
  | { kind: "message"; id: string; message: ChatMessage }
  | { kind: "toneRow"; id: string; payloads: DurudTonePayload[]; messageIds: string[] };

const isResponse = (message: ChatMessage): message is ChatMessage & { content: ResponseContent } =>
  message.content.kind === "response";

/** Runs of responses become one tone row, unless a single one has a description or suggestions to show. */
export function chatItems(messages: readonly ChatMessage[]): ChatItem[] {
  const items: ChatItem[] = [];
  let run: (ChatMessage & { content: ResponseContent })[] = [];
  const endRun = () => {
    if (run.length === 0) return;
    const [only] = run;
    if (run.length === 1 && (only.content.description !== "" || only.content.suggestions.length > 0)) {
      items.push({ kind: "message", id: only.id, message: only });
    } else {
      items.push({
        kind: "toneRow",
        id: run[run.length - 1].id,
        payloads: run.map((message) => message.content.payload),
        messageIds: run.map((message) => message.id),
      });
    }
    run = [];
  };
  for (const message of messages) {
    if (isResponse(message)) {
      run.push(message);
      continue;
    }
    endRun();
    items.push({ kind: "message", id: message.id, message });
  }
  endRun();
  return items;
}
