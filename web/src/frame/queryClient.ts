import { QueryClient } from "@tanstack/react-query";

const RETRIES = 3;
const FIRST_RETRY_MS = 1000;
const LONGEST_RETRY_MS = 30_000;
const UNUSED_DATA_MS = 5 * 60_000;

/**
 * The page's one query cache: data is stale on arrival, refetched when a view
 * that uses it appears, on focus and when the network returns; failed fetches
 * retry after 1, 2 and 4 s; unused data goes after 5 minutes.
 */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        staleTime: 0,
        gcTime: UNUSED_DATA_MS,
        retry: RETRIES,
        retryDelay: (failures) => Math.min(FIRST_RETRY_MS * 2 ** failures, LONGEST_RETRY_MS),
        refetchOnMount: true,
        refetchOnWindowFocus: true,
        refetchOnReconnect: true,
        networkMode: "online",
      },
    },
  });
}
