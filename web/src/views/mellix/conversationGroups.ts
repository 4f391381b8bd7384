import type { ConversationSummary } from "./chatTypes";

export const groupLabels = ["Today", "Yesterday", "Last 7 Days", "Last 30 Days", "Older"] as const;
export type GroupLabel = (typeof groupLabels)[number];

const DAY_MS = 86_400_000;

/** A summary's time: texts without "T" are date, space, time in UTC; unreadable texts are 0. */
export function summaryTime(updatedAt: string): number {
  const text = updatedAt.includes("T") ? updatedAt : `${updatedAt.replace(" ", "T")}Z`;
  const time = Date.parse(text);
  return Number.isNaN(time) ? 0 : time;
}

/** Newest first; equal times larger id first. */
export function sortConversations(list: readonly ConversationSummary[]): ConversationSummary[] {
  return [...list].sort((a, b) => summaryTime(b.updatedAt) - summaryTime(a.updatedAt) || b.id - a.id);
}

const localMidnight = (time: number) => {
  const date = new Date(time);
  return new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
};

export function groupOf(time: number, now: number): GroupLabel {
  const days = Math.round((localMidnight(now) - localMidnight(time)) / DAY_MS);
  if (days === 0) return "Today";
  if (days === 1) return "Yesterday";
  const elapsed = Math.floor((now - time) / DAY_MS);
  if (elapsed <= 7) return "Last 7 Days";
  if (elapsed <= 30) return "Last 30 Days";
  return "Older";
}

export interface ConversationGroup {
  label: GroupLabel;
  conversations: ConversationSummary[];
}

/** The sorted list in its date groups, in the fixed group order, empty groups left out. */
export function groupConversations(list: readonly ConversationSummary[], now: number): ConversationGroup[] {
  const sorted = sortConversations(list);
  return groupLabels
    .map((label) => ({ label, conversations: sorted.filter((summary) => groupOf(summaryTime(summary.updatedAt), now) === label) }))
    .filter((group) => group.conversations.length > 0);
}
