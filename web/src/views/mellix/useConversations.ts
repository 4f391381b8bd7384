import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useRef } from "react";
import { toast } from "sonner";
import { mellixApi } from "../../core/api";
import type { ConversationSummary } from "./chatTypes";

export const conversationsKey = ["mellix", "conversations"] as const;
/** Each account's list under a key of its own, so one account's chats never show under another. */
const accountConversationsKey = (account: string | null) => [...conversationsKey, account] as const;

const failureText = (failure: unknown, fallback: string) => (typeof failure === "string" ? failure : fallback);

/**
 * The signed-in account's saved conversations with their optimistic rename and delete; the
 * list loads only while signed in, and the lists of other accounts are dropped.
 */
export function useConversations(signedIn: boolean, account: string | null, serverConversationId: number | null) {
  const queryClient = useQueryClient();
  const key = accountConversationsKey(account);
  const query = useQuery({ queryKey: key, queryFn: mellixApi.list, enabled: signedIn });
  const refetch = useCallback(() => queryClient.invalidateQueries({ queryKey: accountConversationsKey(account) }), [queryClient, account]);
  const editList = (edit: (list: ConversationSummary[]) => ConversationSummary[]) =>
    queryClient.setQueryData<ConversationSummary[]>(key, (list) => (list ? edit(list) : list));

  useEffect(() => {
    queryClient.removeQueries({ queryKey: conversationsKey, predicate: (cached) => cached.queryKey[2] !== account });
  }, [queryClient, account]);

  // A conversation saved for the first time shows up: the list is refreshed once per new id.
  const refreshedFor = useRef<number | null>(null);
  const list = query.data;
  useEffect(() => {
    if (serverConversationId === null || !list || refreshedFor.current === serverConversationId) return;
    if (list.some((summary) => summary.id === serverConversationId)) return;
    refreshedFor.current = serverConversationId;
    void refetch();
  }, [serverConversationId, list, refetch]);

  return {
    list,
    // Pending also while the cache retries a failed fetch.
    loading: signedIn && query.isPending,
    /** The list could not be loaded, even after the cache's retries. */
    failed: signedIn && query.isError && !list,
    retrying: query.isFetching,
    retry: () => void query.refetch(),
    rename(id: number, title: string) {
      editList((held) => held.map((summary) => (summary.id === id ? { ...summary, title } : summary)));
      mellixApi.rename(id, title).catch(() => void refetch());
    },
    duplicate(summary: ConversationSummary) {
      mellixApi.duplicate(summary.id, summary.title).then(
        () => void refetch(),
        (failure: unknown) => toast.error(failureText(failure, "Couldn't duplicate that chat.")),
      );
    },
    remove(id: number) {
      editList((held) => held.filter((summary) => summary.id !== id));
      mellixApi.remove(id).catch(() => void refetch());
    },
    open(id: number) {
      if (id === serverConversationId) return;
      mellixApi.open(id).catch((failure: unknown) => toast.error(failureText(failure, "Failed to load conversation. Try again.")));
    },
  };
}

export type Conversations = ReturnType<typeof useConversations>;
