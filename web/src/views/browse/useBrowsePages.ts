// Pages of ToneHarbor results through the page's query cache, with the
// neighbouring pages fetched ahead.
import { keepPreviousData, useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useEffect } from "react";
import { accountApi, type BrowsePage } from "../../core/api";
import type { ToneHarborEntry } from "../../core/types";
import { failureText } from "../library/libraryErrors";
import type { BrowseQuery } from "./browseMemory";

const KEEP_MS = 5 * 60_000;
const ROOT = "browseTones";

export const browseKey = (account: string, { keyword, pageSize, page }: BrowseQuery) => [ROOT, account, keyword, pageSize, page] as const;

const fetchPage = ({ keyword, pageSize, page }: BrowseQuery) => () => accountApi.browseTones(page, keyword === "" ? null : keyword, pageSize);

function fetchAhead(client: QueryClient, account: string, query: BrowseQuery) {
  // One attempt, skipped when fresh; a failure leaves nothing behind.
  void client.prefetchQuery({ queryKey: browseKey(account, query), queryFn: fetchPage(query), staleTime: KEEP_MS, gcTime: KEEP_MS, retry: false });
}

export function useBrowsePages(account: string, query: BrowseQuery) {
  const client = useQueryClient();
  const result = useQuery({
    queryKey: browseKey(account, query),
    queryFn: fetchPage(query),
    enabled: query.pageSize > 0,
    staleTime: KEEP_MS,
    gcTime: KEEP_MS,
    placeholderData: keepPreviousData,
  });

  const arrived = result.isPlaceholderData ? undefined : result.data;
  useEffect(() => {
    if (!arrived) return;
    if (arrived.hasMore) fetchAhead(client, account, { ...query, page: query.page + 1 });
    if (query.page > 1) fetchAhead(client, account, { ...query, page: query.page - 1 });
    // Once per arrived page of this key.
  }, [arrived, client, account, query.keyword, query.pageSize, query.page]);

  return {
    page: result.data,
    fetching: result.isFetching,
    error: result.isError ? failureText(result.error, "Failed to load tones.") : null,
    retry: () => void result.refetch(),
    /** Puts a like's outcome into every cached page that lists the entry. */
    updateEntry(id: string, change: Pick<ToneHarborEntry, "userLiked" | "numLikes">) {
      client.setQueriesData<BrowsePage>({ queryKey: [ROOT] }, (held) =>
        held && { ...held, tones: held.tones.map((tone) => (tone.id === id ? { ...tone, ...change } : tone)) },
      );
    },
  };
}
