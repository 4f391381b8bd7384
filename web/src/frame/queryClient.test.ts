import { describe, expect, it } from "vitest";
import { createQueryClient } from "./queryClient";

describe("query cache", () => {
  const queries = createQueryClient().getDefaultOptions().queries!;

  it("is stale at once, refetches on focus and reconnect, and drops unused data after 5 minutes", () => {
    expect(queries).toMatchObject({ staleTime: 0, gcTime: 300_000, refetchOnWindowFocus: true, refetchOnReconnect: true, networkMode: "online", retry: 3 });
  });

  it("retries after 1, 2 and 4 s, never waiting more than 30 s", () => {
    const delay = queries.retryDelay as (failures: number) => number;
    expect([0, 1, 2, 10].map((failures) => delay(failures))).toEqual([1000, 2000, 4000, 30_000]);
  });
});
