// The assistant state's messages as the core writes them.
import type { DurudTonePayload } from "../../core/types";

export interface ChatOption {
  label: string;
  nextPrompt: string;
  title: string;
}

export type ChatContent =
  | { kind: "prompt"; text: string }
  | { kind: "text"; text: string }
  | { kind: "options"; message: string; options: ChatOption[] }
  | { kind: "response"; description: string; payload: DurudTonePayload; suggestions: string[] }
  | { kind: "error"; message: string };

export interface ChatMessage {
  id: string;
  role: string;
  content: ChatContent;
}

export type ResponseContent = Extract<ChatContent, { kind: "response" }>;

export interface ConversationSummary {
  id: number;
  title: string;
  createdAt: string;
  updatedAt: string;
}
