import { useRef } from "react";

/** The value, or while it is null the last value that was not: what a closing dialog keeps showing as it fades out. */
export function useLastPresent<T>(value: T | null): T | null {
  const last = useRef(value);
  if (value !== null) last.current = value;
  return last.current;
}
