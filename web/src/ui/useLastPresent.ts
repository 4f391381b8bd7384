import { useState } from "react";

/** The value, or while it is null the last value that was not: what a closing dialog keeps showing as it fades out. */
export function useLastPresent<T>(value: T | null): T | null {
  // Held as state, set while rendering, so a render React throws away leaves nothing behind.
  const [last, setLast] = useState(value);
  if (value !== null && value !== last) setLast(value);
  return value ?? last;
}
