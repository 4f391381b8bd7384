import { useEffect, useLayoutEffect, useRef, useState, type ComponentProps } from "react";
import { flushSync } from "react-dom";
import { cn } from "./cn";

/** Whether the words, laid out at most two lines high, run on below the second line. */
const runsOnPastTwoLines = (element: HTMLElement) => element.scrollHeight > element.clientHeight + 1;

/**
 * A name on at most two lines, broken between words only, taking the width it
 * is given. A word wider than the line ends in an ellipsis of its own rather
 * than running on into the next line; a name that needs more than two lines
 * ends in an ellipsis; a name that fits shows whole.
 *
 * Words are boxes of their own (for their own ellipsis), but WebKit's line
 * clamp draws its ellipsis over such boxes even where the name fits. So the
 * boxes sit in a two-line box without a clamp, and only a name that runs on
 * past it is drawn as plain text under the clamp. Each width lays the words
 * out anew to tell which. The text keeps the whole name, so its accessible
 * name does too.
 */
export function ClampedName({ name, className, ...props }: { name: string } & ComponentProps<"span">) {
  const element = useRef<HTMLSpanElement>(null);
  // Each new width is a new layout pass; the name and pass at which the words ran on past two lines.
  const [pass, setPass] = useState(0);
  const [runsOn, setRunsOn] = useState<{ name: string; pass: number } | null>(null);
  const clamped = runsOn !== null && runsOn.name === name && runsOn.pass === pass;

  useLayoutEffect(() => {
    if (!clamped && runsOnPastTwoLines(element.current!)) setRunsOn({ name, pass });
  }, [clamped, name, pass]);

  useEffect(() => {
    const observed = element.current!;
    let width = observed.getBoundingClientRect().width;
    const resized = new ResizeObserver(() => {
      const now = observed.getBoundingClientRect().width;
      if (now === width) return;
      width = now;
      // Before the next frame is drawn, so that no frame shows the name cut without its ellipsis.
      flushSync(() => setPass((last) => last + 1));
    });
    resized.observe(observed);
    return () => resized.disconnect();
  }, []);

  if (clamped)
    return (
      <span ref={element} className={cn("line-clamp-2 break-normal", className)} {...props}>
        {name}
      </span>
    );
  return (
    <span ref={element} className={cn("block max-h-[2lh] overflow-hidden", className)} {...props}>
      {/* Words at even places, the spaces between them at odd ones. */}
      {name.split(/(\s+)/).map((part, index) =>
        index % 2 === 1 ? (
          part
        ) : (
          <span key={index} className="inline-block max-w-full truncate align-top">
            {part}
          </span>
        ),
      )}
    </span>
  );
}
