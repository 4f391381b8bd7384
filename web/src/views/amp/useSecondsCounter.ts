import { useEffect, useState } from "react";

const SECOND_MS = 1000;

/** Whole seconds since the component appeared, or since `restartOn` last changed. */
export function useSecondsCounter(restartOn?: unknown): number {
  const [count, setCount] = useState({ key: restartOn, seconds: 0 });
  useEffect(() => {
    setCount({ key: restartOn, seconds: 0 });
    const timer = setInterval(() => setCount((held) => ({ ...held, seconds: held.seconds + 1 })), SECOND_MS);
    return () => clearInterval(timer);
  }, [restartOn]);
  return count.key === restartOn ? count.seconds : 0;
}
