struct s {long a;}; createDataDef(s, 'abcde');
