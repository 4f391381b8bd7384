import type { ComponentProps } from "react";
import { cn } from "./cn";

/**
 * A name on at most two lines, broken between words only: a word wider than the
 * line ends in an ellipsis of its own rather than running on into the next line.
 * The text keeps the whole name, so its accessible name does too.
 */
export function ClampedName({ name, className, ...props }: { name: string } & ComponentProps<"span">) {
  return (
    <span className={cn("line-clamp-2 break-normal", className)} {...props}>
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
